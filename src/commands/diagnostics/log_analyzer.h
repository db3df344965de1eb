#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/diagnostics/rules.h"
#include "commands/models/list_items.h"

namespace re2 {
class RE2;
}

namespace emberkeep {

/// Finds the problems that a log shows, taking the text piece by piece: time grows in step with the log's
/// size, memory not at all. The rules see, and the issues quote, only masked text.
class LogAnalyzer {
 public:
  static constexpr size_t k_max_related_lines = 8;
  /// A longer line is still searched to its end, but quoted only this far.
  static constexpr size_t k_line_window = 64 * 1024;

  LogAnalyzer();
  ~LogAnalyzer();

  /// Takes the next bytes of the log; a piece may end anywhere.
  void feed(std::string_view text);

  /// Ends the log. Gives one issue per known problem in the order of the rules; without any, the "unknown"
  /// issue if the log holds errors or warnings; otherwise nothing.
  [[nodiscard]] std::vector<DiagnosticIssue> finish();

 private:
  /// A rule and the lines that matched it so far.
  struct Finding {
    const DiagnosticRule* rule;
    std::unique_ptr<re2::RE2> pattern;
    std::vector<std::string> lines;
    /// The open line is among `lines` already.
    bool has_open_line = false;

    [[nodiscard]] bool wants_lines() const { return lines.size() < k_max_related_lines; }
  };

  void scan_whole_lines(std::string_view lines);
  void extend_open_line(std::string_view text);
  void close_open_line();
  void scan_window(std::string_view window);
  void update_filter();

  /// The known problems, then the unknown one.
  std::vector<Finding> findings_;
  /// Matches what any finding still wants. Masking never makes a match, so other lines need no masking.
  std::unique_ptr<re2::RE2> filter_;

  /// The part not yet scanned of the line whose end has not come.
  std::string open_line_;
  /// How that line is quoted, once it has outgrown the window.
  std::string open_line_quote_;
};

/// The issues of a whole log text.
[[nodiscard]] std::vector<DiagnosticIssue> analyze_log_text(std::string_view text);

}  // namespace emberkeep
