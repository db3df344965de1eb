#include "platform/utf8_path.h"

#include <gtest/gtest.h>

// UTF-8 text and paths on Windows, where a path holds UTF-16.
namespace emberkeep {
namespace {

struct TextPair {
  std::string utf8;
  std::wstring utf16;
};

const TextPair k_pairs[] = {
    {"", L""},
    {"servers\\lobby 1.20.4", L"servers\\lobby 1.20.4"},
    {"C:\\Users\\\xed\x99\x8d\xea\xb8\xb8\xeb\x8f\x99\\AppData\\Roaming",  // "홍길동"
     L"C:\\Users\\\xd64d\xae38\xb3d9\\AppData\\Roaming"},
    {"\xec\x84\x9c\xeb\xb2\x84 \xf0\x9f\x98\x80",
     L"\xc11c\xbc84 \xd83d\xde00"},  // "서버" and a surrogate pair
};

TEST(Utf8Path, TextBecomesThePathItNamesAndBack) {
  for (const TextPair& pair : k_pairs) {
    const Path path = path_from_utf8(pair.utf8);
    EXPECT_EQ(path.native(), pair.utf16) << pair.utf8;
    EXPECT_EQ(utf8_of_path(path), pair.utf8);
    // The standard library's own way back is UTF-8 as well, so `string()` of a path needs no mending.
    EXPECT_EQ(path.string(), pair.utf8);
    EXPECT_EQ(path_from_utf8("a\\" + pair.utf8).filename().string(), path.filename().string());
  }
}

TEST(Utf8Path, APlainConversionOfTextIsNotTheSamePath) {
  // What every mended place did before: the bytes are read in the narrow code page.
  const std::string hangul = "\xed\x99\x8d\xea\xb8\xb8\xeb\x8f\x99";
  EXPECT_NE(Path(hangul).native(), path_from_utf8(hangul).native());
  EXPECT_NE((Path(L"C:\\") / hangul).native(), L"C:\\\xd64d\xae38\xb3d9");
  EXPECT_EQ((Path(L"C:\\") / path_from_utf8(hangul)).native(), L"C:\\\xd64d\xae38\xb3d9");
}

TEST(Utf8Path, WhatIsNotItsEncodingBecomesAStandIn) {
  const struct {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"a\xff-b", L"a\xfffd-b"},                // never in UTF-8
      {"\xe4\xb8", L"\xfffd\xfffd"},            // cut short
      {"\xed\xa0\x80", L"\xfffd\xfffd\xfffd"},  // a surrogate
      {"\xc0\xaf", L"\xfffd\xfffd"},            // overlong
  };
  for (const auto& bad : cases) EXPECT_EQ(path_from_utf8(bad.utf8).native(), bad.utf16);
  EXPECT_EQ(utf8_of_path(Path(std::wstring(L"a\xd800"))), "a\xef\xbf\xbd");
  EXPECT_EQ(utf8_of_path(Path(std::wstring(L"\xdc00z"))), "\xef\xbf\xbdz");
}

}  // namespace
}  // namespace emberkeep
