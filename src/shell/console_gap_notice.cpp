/*
 * Builds the JSON of a console line, stamped with the current time, that reports how many lines
 * were skipped.
 */
#include "shell/console_gap_notice.h"

#include "commands/models/events.h"
#include "commands/models/json_writer.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {

std::string console_gap_notice(std::string_view server_id, size_t skipped) {
  return to_compact_json(ConsoleLine{std::string(server_id), console_gap_line(skipped), now_rfc3339()});
}

}  // namespace emberkeep
