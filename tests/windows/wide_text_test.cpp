/*
 * Checks that text converts between UTF-8 and UTF-16 without loss, and that malformed text is
 * refused by the plain conversions but still gives a path. It also checks the form of a Windows
 * error text.
 */
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows/windows_error.h"

namespace emberkeep::windows {
namespace {

struct TextPair {
  std::string utf8;
  std::wstring utf16;
};

TEST(WideText, ConvertsBothWaysWithoutLoss) {
  // The last pair passes its length, 3, because a constructor given only the pointer would stop at
  // the null and keep just "a".
  const TextPair pairs[] = {
      {"", L""},
      {"server.properties", L"server.properties"},
      {"\xeb\xa7\x88\xec\x9d\xb8\xed\x81\xac\xeb\x9e\x98\xed\x94\x84\xed\x8a\xb8 \xec\x84\x9c\xeb\xb2\x84",
       L"\xb9c8\xc778\xd06c\xb798\xd504\xd2b8 \xc11c\xbc84"},  // Hangul
      {"\xf0\x9f\x98\x80", L"\xd83d\xde00"},                   // beyond the first plane: a surrogate pair
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const TextPair& pair : pairs) {
    // The result is optional, so empty text must give an empty string and not nullopt.
    EXPECT_EQ(utf16_of(pair.utf8), pair.utf16) << pair.utf8;
    EXPECT_EQ(utf8_of(pair.utf16), pair.utf8) << pair.utf8;
    EXPECT_EQ(path_from_utf8(pair.utf8).native(), pair.utf16) << pair.utf8;
    EXPECT_EQ(utf8_of_path(std::filesystem::path(pair.utf16)), pair.utf8) << pair.utf8;
  }
}

TEST(WideText, RefusesWhatIsNotItsEncoding) {
  // In order: a byte UTF-8 never uses, a sequence cut short, the surrogate D800, an overlong "/"
  // (2F in two bytes) and a stray continuation byte after good text.
  for (const std::string bad : {"\xff", "\xe4\xb8", "\xed\xa0\x80", "\xc0\xaf", "ok\x80"}) {
    EXPECT_EQ(utf16_of(bad), std::nullopt) << testing::PrintToString(bad);
    EXPECT_FALSE(path_from_utf8(bad).empty()) << "a path keeps a stand-in for what it cannot read";
  }
  // A high surrogate with nothing after it, and a low one with no high one before it.
  for (const std::wstring& bad : {std::wstring(L"\xd800"), std::wstring(L"a\xdc00")}) {
    EXPECT_EQ(utf8_of(bad), std::nullopt);
    EXPECT_FALSE(utf8_of_path(std::filesystem::path(bad)).empty());
  }
}

TEST(WindowsError, NamesTheMessageAndTheCode) {
  const std::string text = windows_error_text(ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(text.ends_with(" (os error 2)")) << text;
  // Longer than the suffix alone, so some message must stand before the code.
  EXPECT_GT(text.size(), std::string(" (os error 2)").size()) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

}  // namespace
}  // namespace emberkeep::windows
