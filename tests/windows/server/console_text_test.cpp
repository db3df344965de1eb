#include "platform/windows/console_text.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <string>

#include "commands/server/line_splitter.h"
#include "platform/console_text.h"

// Console lines that are not UTF-8: cmd's own messages and a Java runtime's output on a Korean Windows
// arrive in code page 949, and are read in it rather than lost.
namespace emberkeep {
namespace {

// "지정된 경로를 찾을 수 없습니다." as cmd writes it on a Korean Windows.
constexpr char k_cmd_message_949[] =
    "\xC1\xF6\xC1\xA4\xB5\xC8\x20\xB0\xE6\xB7\xCE\xB8\xA6\x20\xC3\xA3\xC0\xBB\x20\xBC\xF6\x20\xBE\xF8\xBD\xC0"
    "\xB4\xCF\xB4\xD9\x2E";
constexpr char k_cmd_message[] =
    "\xEC\xA7\x80\xEC\xA0\x95\xEB\x90\x9C \xEA\xB2\xBD\xEB\xA1\x9C\xEB\xA5\xBC \xEC\xB0\xBE\xEC\x9D\x84 "
    "\xEC\x88\x98 "
    "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4.";

TEST(ConsoleText, IsReadInItsCodePageOrRefused) {
  struct Case {
    std::string bytes;
    unsigned code_page;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {k_cmd_message_949, 949, k_cmd_message},
      {"\xC7\xD1\xB1\xDB", 949, "\xED\x95\x9C\xEA\xB8\x80"},  // "한글"
      {"caf\xE9", 1252, "caf\xC3\xA9"},
      {"\xC7", 949, std::nullopt},   // a lead byte without its second
      {"\xC7 ", 949, std::nullopt},  // a lead byte before a space
      {"", 949, ""},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(windows::utf8_of_code_page_text(item.bytes, item.code_page), item.text)
        << item.code_page << ": " << testing::PrintToString(item.bytes);
  }
}

// The console's code page first (OEM: cmd, a Java runtime), then the ANSI one; UTF-8 is no fallback.
TEST(ConsoleText, TheFirstCodePageThatFitsReadsTheLine) {
  EXPECT_EQ(windows::utf8_of_text_in_one_of(k_cmd_message_949, {949, 1252}), k_cmd_message);
  EXPECT_EQ(windows::utf8_of_text_in_one_of("\xC7", {949, 1252}), "\xC3\x87")
      << "no text in 949, 1252's C cedilla";
  EXPECT_EQ(windows::utf8_of_text_in_one_of("\xC7", {CP_UTF8, 949}), std::nullopt);
}

// start.bat goes into cmd's code page only when every character has a form of its own there: a look-alike
// ("a" for "ā") or a default character would change the path that cmd runs.
TEST(ConsoleText, ATextIsWrittenInACodePageOnlyWhenEveryCharacterFits) {
  struct Case {
    std::string text;
    unsigned code_page;
    std::optional<std::string> bytes;
  };
  const std::string java = "C:\\\xEC\x9E\x90\xEB\xB0\x94\\jdk-21\\bin\\java.exe";  // "자바"
  const Case cases[] = {
      {java, 949, "C:\\\xC0\xDA\xB9\xD9\\jdk-21\\bin\\java.exe"},
      {java, 437, std::nullopt},
      {java, CP_UTF8, java},
      {"C:\\Jos\xC3\xA9", 437, "C:\\Jos\x82"},
      {"C:\\J\xC4\x81va", 437, std::nullopt},   // "ā", which 437 would give as "a"
      {"C:\\\xE0\xB8\x81", 949, std::nullopt},  // Thai "ก"
      {"C:\\\xEF\xBF\xBD", 949, std::nullopt},  // U+FFFD itself
      {"\xFF", 437, std::nullopt},              // not UTF-8
      {"", 949, ""},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(windows::code_page_text_of(item.text, item.code_page), item.bytes)
        << item.code_page << ": " << testing::PrintToString(item.text);
  }
}

// A server's line that is not UTF-8 is read in this system's console code page (under wine's test locale
// not 949, but the same way) before anything would be replaced; UTF-8 stays as it is.
TEST(ConsoleText, AServersLineThatIsNotUtf8IsReadInTheConsolesCodePage) {
  const std::string line = "caf\xE9 \xC7\xD1";
  const std::optional<std::string> expected =
      windows::utf8_of_text_in_one_of(line, {::GetOEMCP(), ::GetACP()});
  ASSERT_TRUE(expected) << "code pages " << ::GetOEMCP() << ", " << ::GetACP();
  LineSplitter splitter;
  const std::string output = line + "\r\n\xEC\x95\x88\n";
  const auto lines = splitter.add(output);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], *expected);
  EXPECT_THAT(std::string(lines[0]), ::testing::Not(::testing::HasSubstr("\xEF\xBF\xBD"))) << "no U+FFFD";
  EXPECT_EQ(lines[1], "\xEC\x95\x88");
}

}  // namespace
}  // namespace emberkeep
