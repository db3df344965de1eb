/*
 * Analyses a server's latest log or a chosen crash report. Both ways find the server, settle on a
 * file that may be read, and feed it to one analyzer. They differ in the checks before that: the
 * log has a fixed place, whereas the report's path comes from the caller and has to stay inside
 * the crash report folder.
 */
#include "commands/diagnostics/log_analysis.h"

#include "commands/diagnostics/log_analyzer.h"
#include "commands/diagnostics/log_files.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "platform/path_relations.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

DiagnosticIssue missing_log_issue() {
  return {.id = "missing-latest-log",
          .severity = "낮음",
          .type = "missing_file",
          .summary = "latest.log 파일이 아직 없습니다.",
          .cause = "서버를 한 번도 실행하지 않았거나 logs 폴더가 비어 있습니다.",
          .impact = "현재는 자동 로그 분석을 할 수 없습니다.",
          .solution = "서버를 실행한 뒤 다시 분석하세요.",
          .recommendation = "콘솔 페이지에서 서버를 먼저 시작해보세요."};
}

// The text arrives in chunks, so a large log is not passed on as one string; the issues are asked
// for only after the last chunk was fed.
Result<std::vector<DiagnosticIssue>> analyze_file(const Path& file) {
  LogAnalyzer analyzer;
  EK_TRY(read_text_file_in_chunks(file, [&](std::string_view text) { analyzer.feed(text); }));
  return analyzer.finish();
}

Result<Path> resolve_crash_report(const ServerInstance& server, const std::string& report_path) {
  const auto folder = canonical_path(crash_reports_folder(server));
  if (!folder) return fail("crash-reports 폴더를 찾을 수 없습니다.");

  // Joining an absolute path gives that path.
  const auto report = canonical_path(*folder / path_from_utf8(report_path));
  if (!report) return fail("선택한 충돌 보고서를 찾을 수 없습니다.");

  // The folder itself passes the first test, as with the path ".", and is turned away by the
  // second.
  if (!is_at_or_below(*report, *folder) || !is_file(*report)) {
    return fail("서버의 crash-reports 폴더 안에 있는 파일만 분석할 수 있습니다.");
  }
  return report;
}

}  // namespace

Result<std::vector<DiagnosticIssue>> analyze_latest_log(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path log = latest_log_path(server);
  // A server that has no log yet is a normal state, so it is answered with an issue to show and
  // not with a failure.
  if (!path_exists(log)) return std::vector{missing_log_issue()};
  // A link to a device would never end.
  if (!is_file(log)) return fail(k_not_a_log_file);
  return analyze_file(log);
}

Result<std::vector<DiagnosticIssue>> analyze_crash_report(const std::string& server_id,
                                                          const std::string& report_path) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  EK_TRY_ASSIGN(const Path report, resolve_crash_report(server, report_path));
  return analyze_file(report);
}

}  // namespace emberkeep
