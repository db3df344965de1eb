/*
 * Pins down the edge cases of the text helpers: what counts as white space, where pieces and lines
 * end, which numbers parse, and how broken UTF-8 is repaired.
 */
#include "commands/models/text.h"

#include <gmock/gmock.h>

namespace emberkeep {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Text, TrimsUnicodeWhiteSpaceButNoPartOfACharacter) {
  EXPECT_EQ(trim("\u3000\t\u00A0서버 1\u2028\r\n"), "서버 1");
  EXPECT_EQ(trim(" \u0085 "), "");
  // These end in the bytes A0 and 85, like two of the white-space characters.
  EXPECT_EQ(trim("à"), "à");
  EXPECT_EQ(trim("입"), "입");
  // A lone A0 byte is no character, so trimming stops there and the space before it stays.
  EXPECT_EQ(trim("x \xA0"), "x \xA0");
}

TEST(Text, SplitsIntoPiecesWordsAndLines) {
  EXPECT_THAT(split(", a, , ", ", "), ElementsAre("", "a", "", ""));
  EXPECT_THAT(split_white_space(" a\u3000\u3000b c"), ElementsAre("a", "b", "c"));
  // A carriage return goes only together with a line feed, and a final line feed opens no further
  // line.
  EXPECT_THAT(split_lines("a\r\n\nb\rc\n"), ElementsAre("a", "", "b\rc"));
  EXPECT_THAT(split_lines("a\nb"), ElementsAre("a", "b"));
  EXPECT_THAT(split_lines(""), IsEmpty());
  EXPECT_THAT(last_lines("a\nb\r\n\n", 2), ElementsAre("b", ""));
  EXPECT_THAT(last_lines("\na", 3), ElementsAre("", "a"));
  // Inserted text is not searched again, so each a doubles once.
  EXPECT_EQ(replace_all("aXa", "a", "aa"), "aaXaa");
}

TEST(Text, ParsesOnlyWholeIntegersThatFit) {
  EXPECT_EQ(parse_integer<uint16_t>("+065535"), 65535);
  EXPECT_EQ(parse_integer<int>("-7"), -7);
  EXPECT_EQ(parse_integer<int>("+-7"), std::nullopt);
  // 65536 is one above the uint16_t range, and a minus is refused even before zero.
  for (const char* text : {"", "+", "++1", "-0", "65536", " 1", "1 ", "1.0"}) {
    EXPECT_EQ(parse_integer<uint16_t>(text), std::nullopt) << text;
  }
}

TEST(Utf8, ReplacesEachIllFormedSequence) {
  const std::pair<std::string, std::string> cases[] = {
      {"a한\U0001F600", "a한\U0001F600"},
      {"a\xFFz", "a\uFFFDz"},
      {"\xED\x95z", "\uFFFDz"},                          // cut short
      {"z\xF0\x9F\x98", "z\uFFFD"},                      // cut short by the end
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(to_utf8_lossy(bytes), text);
    // Valid input comes back unchanged, so comparing input and output tells which cases are_valid
    // should accept.
    EXPECT_EQ(is_valid_utf8(bytes), bytes == text) << text;
  }
  // The count is in characters: the result is two of them but four bytes.
  EXPECT_EQ(take_characters("a한글", 2), "a한");
}

}  // namespace
}  // namespace emberkeep
