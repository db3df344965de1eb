/*
 * Feeds strip_ansi_escapes colour, cursor, title, link and character-set sequences and expects the
 * text between them unchanged.
 */
#include "commands/models/terminal_escapes.h"

#include <gmock/gmock.h>

namespace emberkeep {
namespace {

TEST(TerminalEscapes, AreTakenOutOfALine) {
  // One literal is split after \x07 because a hex escape takes in following hex digits, here the a
  // and f of "after".
  const std::pair<std::string, std::string> cases[] = {
      {"plain [INFO] text", "plain [INFO] text"},
      {"[\x1b[32mINFO\x1b[39m]", "[INFO]"},
      {"\x1b[1;38;2;255;0;0mred\x1b[0m", "red"},
      {"\x1b[?25lhidden cursor\x1b[K", "hidden cursor"},
      {"\x1b]0;window title\x07"
       "after",
       "after"},
      {"\x1b]8;;https://a.example\x1b\\link\x1b]8;;\x1b\\", "link"},
      {"\x1b(Bcharset \x1b=keypad", "charset keypad"},
      {"unfinished \x1b[31", "unfinished "},
      {"unfinished \x1b]0;title", "unfinished "},
      {"lone escape at the end \x1b", "lone escape at the end "},
      {"한글 \x1b[33m노랑\x1b[0m", "한글 노랑"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(strip_ansi_escapes(line), text) << line;
}

}  // namespace
}  // namespace emberkeep
