#pragma once

#include <span>
#include <string_view>

namespace emberkeep {

/// A problem that a log can show, and what the user is told about it.
struct DiagnosticRule {
  std::string_view type;
  std::string_view severity;
  /// A regular expression that may match anywhere in a line. It never matches a line feed.
  std::string_view pattern;
  std::string_view summary;
  std::string_view cause;
  std::string_view impact;
  std::string_view solution;
  std::string_view recommendation;
};

/// The known problems, in the order in which they are reported. Their patterns ignore letter case.
[[nodiscard]] std::span<const DiagnosticRule> known_problem_rules();

/// Errors and warnings of any kind; reported only when no known problem shows. Letter case counts.
[[nodiscard]] const DiagnosticRule& unknown_problem_rule();

}  // namespace emberkeep
