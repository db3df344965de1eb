#pragma once

#include <string>
#include <vector>

#include "commands/models/list_items.h"
#include "platform/result.h"

namespace emberkeep {

/// The issues that the server's `latest.log` shows; a missing file is itself an issue.
/// Fails for an unknown server and for a file that cannot be read as UTF-8 text.
[[nodiscard]] Result<std::vector<DiagnosticIssue>> analyze_latest_log(const std::string& server_id);

/// The issues of one crash report; `report_path` is absolute or relative to the server's `crash-reports`.
/// Refuses whatever, with links resolved, is not a file inside that folder.
[[nodiscard]] Result<std::vector<DiagnosticIssue>> analyze_crash_report(const std::string& server_id,
                                                                        const std::string& report_path);

}  // namespace emberkeep
