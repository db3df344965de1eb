#pragma once

// Included before every Windows test source. googletest's own regular expressions on Windows are its
// "simple" ones (no [ ] { } ( ) |), so a pattern written for its POSIX ones would fail there. A pattern given
// as text goes through these overloads instead, which read it as a POSIX extended expression with
// std::regex, as googletest does on Linux.
#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace emberkeep::test {

class StdRegexMatcher {
 public:
  StdRegexMatcher(const char* pattern, bool whole)
      : pattern_(pattern), regex_(pattern, std::regex::extended), whole_(whole) {}

  template <typename Text>
  bool MatchAndExplain(const Text& text, testing::MatchResultListener*) const {
    const std::string value(text);
    return whole_ ? std::regex_match(value, regex_) : std::regex_search(value, regex_);
  }
  void DescribeTo(std::ostream* out) const {
    *out << (whole_ ? "matches" : "contains") << " regular expression " << testing::PrintToString(pattern_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "doesn't " << (whole_ ? "match" : "contain") << " regular expression "
         << testing::PrintToString(pattern_);
  }

 private:
  std::string pattern_;
  std::regex regex_;
  bool whole_;
};

}  // namespace emberkeep::test

namespace testing {

// A text argument picks these over googletest's overload that takes a std::string.
inline PolymorphicMatcher<emberkeep::test::StdRegexMatcher> MatchesRegex(const char* pattern) {
  return MakePolymorphicMatcher(emberkeep::test::StdRegexMatcher(pattern, true));
}
inline PolymorphicMatcher<emberkeep::test::StdRegexMatcher> ContainsRegex(const char* pattern) {
  return MakePolymorphicMatcher(emberkeep::test::StdRegexMatcher(pattern, false));
}

}  // namespace testing
