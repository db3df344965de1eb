#include "commands/diagnostics/commands.h"

#include "commands/diagnostics/log_analysis.h"
#include "commands/diagnostics/log_files.h"
#include "commands/dispatch/binding.h"
#include "commands/server/java_detection.h"

namespace emberkeep {

CommandTable diagnostics_commands() {
  return {
      // The readers of logs run on workers: a log can be large, and a slow disk should not stop the rest.
      task_command("read_latest_log_text", read_latest_log_text, "serverId", "maxLines"),
      main_command("list_server_logs", list_server_logs, "serverId"),
      task_command("analyze_latest_log", analyze_latest_log, "serverId"),
      task_command("analyze_crash_report", analyze_crash_report, "serverId", "reportPath"),
      main_command(
          "detect_java_versions", +[] { return detect_java_versions(); }),
  };
}

}  // namespace emberkeep
