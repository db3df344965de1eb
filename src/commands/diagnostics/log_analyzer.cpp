/*
 * Turns log text of any length into issues. A block with line feeds splits into the end of the
 * open line, a run of whole lines and the start of the next open line. One joined filter searches
 * the raw text for candidates; only those are masked and tried against the separate rules, which
 * keep up to eight lines apiece. Call feed as often as needed, then finish once, since finish
 * moves the gathered lines out.
 */
#include "commands/diagnostics/log_analyzer.h"

#include <re2/re2.h>

#include "commands/diagnostics/masking.h"
#include "commands/models/terminal_escapes.h"
#include "commands/models/text.h"

namespace emberkeep {
namespace {

/// The windows over a long line share more bytes than any rule matches.
constexpr size_t k_window_overlap = 256;

/// The next of `lines` (each ended by a line feed) in which `pattern` matches, with its line feed; `lines`
/// moves on past it. Empty when there is none. Searching all lines at once is several times faster than one
/// by one.
std::string_view take_matching_line(std::string_view& lines, const RE2& pattern) {
  re2::StringPiece match;
  if (!pattern.Match(lines, 0, lines.size(), RE2::UNANCHORED, &match, 1)) return {};

  // Submatch 0 is the whole match and points into `lines`, which gives its position. With no
  // earlier line feed, rfind returns npos, and npos + 1 wraps to 0, the start of the first line.
  const size_t position = match.data() - lines.data();
  const size_t start = lines.rfind('\n', position) + 1;
  const size_t end = lines.find('\n', position) + 1;
  const std::string_view line = lines.substr(start, end - start);
  lines.remove_prefix(end);
  return line;
}

}  // namespace

LogAnalyzer::LogAnalyzer() {
  for (const DiagnosticRule& rule : known_problem_rules()) {
    findings_.push_back({&rule, std::make_unique<RE2>("(?i)" + std::string(rule.pattern))});
  }
  // Must stay last: finish drops it once an earlier finding has given an issue.
  findings_.push_back({&unknown_problem_rule(), std::make_unique<RE2>(unknown_problem_rule().pattern)});
  update_filter();
}

// Defined here because the header only declares RE2, and unique_ptr needs the complete type to
// delete it.
LogAnalyzer::~LogAnalyzer() = default;

void LogAnalyzer::feed(std::string_view text) {
  while (!text.empty()) {
    std::string_view block = text.substr(0, k_line_window);
    text.remove_prefix(block.size());

    if (const size_t first_end = block.find('\n'); first_end != std::string_view::npos) {
      const size_t last_end = block.rfind('\n');
      extend_open_line(block.substr(0, first_end));
      if (open_line_.ends_with('\r')) open_line_.pop_back();
      close_open_line();
      // For "ab\ncd\nef" the line feeds are at 2 and 5: "ab" ends the open line, "cd\n" is scanned
      // here and "ef" opens the next line.
      scan_whole_lines(block.substr(first_end + 1, last_end - first_end));
      block.remove_prefix(last_end + 1);
    }
    extend_open_line(block);
  }
}

std::vector<DiagnosticIssue> LogAnalyzer::finish() {
  close_open_line();

  std::vector<DiagnosticIssue> issues;
  for (Finding& finding : findings_) {
    const DiagnosticRule& rule = *finding.rule;
    if (finding.lines.empty() || (&rule == &unknown_problem_rule() && !issues.empty())) continue;
    for (std::string& line : finding.lines) line = strip_ansi_escapes(line);
    issues.push_back({.id = std::string(rule.type) + "-" + std::to_string(issues.size()),
                      .severity = std::string(rule.severity),
                      .type = std::string(rule.type),
                      .summary = std::string(rule.summary),
                      .cause = std::string(rule.cause),
                      .impact = std::string(rule.impact),
                      .solution = std::string(rule.solution),
                      .recommendation = std::string(rule.recommendation),
                      .related_lines = std::move(finding.lines)});
  }
  return issues;
}

void LogAnalyzer::scan_whole_lines(std::string_view lines) {
  if (!filter_) return;
  std::string candidates;
  for (std::string_view line; !(line = take_matching_line(lines, *filter_)).empty();) candidates += line;
  if (candidates.empty()) return;

  // The rules run on masked text, so "password=ERROR" passes the filter as a candidate but then
  // matches no rule.
  const std::string masked = mask_personal_data(std::move(candidates));
  for (Finding& finding : findings_) {
    std::string_view rest = masked;
    for (std::string_view line;
         finding.wants_lines() && !(line = take_matching_line(rest, *finding.pattern)).empty();) {
      finding.lines.emplace_back(split_lines(line).front());
    }
  }
  update_filter();
}

void LogAnalyzer::extend_open_line(std::string_view text) {
  open_line_ += text;
  while (open_line_.size() > k_line_window) {
    const std::string_view window(open_line_.data(), character_start(open_line_, k_line_window));
    if (open_line_quote_.empty()) open_line_quote_ = mask_personal_data(std::string(window)) + "…";
    scan_window(window);
    // Keeping the window's last 256 bytes lets a match that straddles its end be found in the next
    // window.
    open_line_.erase(0, window.size() - k_window_overlap);
  }
}

void LogAnalyzer::close_open_line() {
  scan_window(open_line_);
  open_line_.clear();
  open_line_quote_.clear();
  for (Finding& finding : findings_) finding.has_open_line = false;
}

void LogAnalyzer::scan_window(std::string_view window) {
  if (!filter_ || !RE2::PartialMatch(window, *filter_)) return;

  const std::string masked = mask_personal_data(std::string(window));
  for (Finding& finding : findings_) {
    // A long line may match in several windows, yet a rule takes it only once.
    if (finding.has_open_line || !finding.wants_lines() || !RE2::PartialMatch(masked, *finding.pattern))
      continue;
    finding.lines.push_back(open_line_quote_.empty() ? masked : open_line_quote_);
    finding.has_open_line = true;
  }
  update_filter();
}

// Full rules leave the filter; once all are full it is null and scanning stops. The group around
// each pattern confines its (?i), so the unknown rule stays case-sensitive. RE2 compiles again
// only when the joined text changes.
void LogAnalyzer::update_filter() {
  std::vector<std::string> patterns;
  for (const Finding& finding : findings_) {
    if (finding.wants_lines()) patterns.push_back("(?:" + finding.pattern->pattern() + ")");
  }
  if (patterns.empty()) {
    filter_.reset();
  } else if (const std::string any = join(patterns, "|"); !filter_ || filter_->pattern() != any) {
    filter_ = std::make_unique<RE2>(any);
  }
}

std::vector<DiagnosticIssue> analyze_log_text(std::string_view text) {
  LogAnalyzer analyzer;
  analyzer.feed(text);
  return analyzer.finish();
}

}  // namespace emberkeep
