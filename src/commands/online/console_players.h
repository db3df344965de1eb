#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/models/results.h"
#include "commands/models/terminal_escapes.h"

// Reads the players off console lines. Only the start of a line's message counts (the text after the first
// "]: ", or else the whole line), so nothing that a player types into the chat is taken for the server's
// word.
namespace emberkeep {

/// What a console line says: the text after its first "]: " ("[time] [thread/LEVEL]: " or "[time LEVEL]: "),
/// or else the whole line, without colours. A chat line's message begins with "<name> ".
[[nodiscard]] std::string console_line_message(std::string_view line);

/// What the first reply to "list" in `text` says; none without a reply, or when its numbers are too large.
[[nodiscard]] std::optional<OnlinePlayers> players_from_list_reply(std::string_view text);

/// Those who joined and have not left in the console log of one run, in byte order of their names, without
/// a player limit. None until the server has finished starting.
[[nodiscard]] std::optional<OnlinePlayers> players_from_run_log(std::string_view text);

}  // namespace emberkeep
