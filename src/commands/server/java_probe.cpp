/*
 * Runs a Java program with `-version` and reads version and vendor from what it prints.
 * `probe_java_runtime` does the running and `read_java_version_output` the parsing, so the parsing
 * also works on text from elsewhere. No quoted version in the output means no install.
 */
#include "commands/server/java_probe.h"

#include <array>

#include "commands/models/text.h"
#include "platform/spawn.h"

namespace emberkeep {
namespace {

constexpr uint32_t k_recommended_major_version = 21;
constexpr std::array k_vendors{"Temurin", "OpenJDK", "Microsoft", "Oracle", "BellSoft", "Zulu"};

/// The first non-empty text that has a double quote on each side.
std::optional<std::string_view> first_quoted_text(std::string_view output) {
  // Pieces between the first and the last have a quote on both sides: `version "21.0.2"` splits
  // into `version `, `21.0.2` and an empty piece, and index 1 is returned. The loop bound leaves
  // out the last piece, which no quote closes.
  const auto pieces = split(output, "\"");
  for (size_t index = 1; index + 1 < pieces.size(); ++index) {
    if (!pieces[index].empty()) return pieces[index];
  }
  return std::nullopt;
}

/// Up to Java 8 the major version is the second number: "1.8.0_392".
uint32_t major_version_of(std::string_view version) {
  const auto pieces = split(version, ".");
  // The prefix contains a dot, so a second piece exists: "1.8.0_392" gives "8". One that is no
  // number counts as 8.
  if (version.starts_with("1.")) return parse_integer<uint32_t>(pieces[1]).value_or(8);
  // A first piece that is no number gives 0, which sorts last and is not recommended.
  return parse_integer<uint32_t>(pieces[0]).value_or(0);
}

std::optional<std::string> vendor_in(std::string_view output) {
  // The order of the list decides when several names occur: output with both "OpenJDK" and
  // "Temurin" gives "Temurin".
  for (const char* vendor : k_vendors) {
    if (output.contains(vendor)) return vendor;
  }
  return std::nullopt;
}

}  // namespace

std::optional<JavaInstall> probe_java_runtime(const std::string& program, std::chrono::milliseconds limit) {
  const auto output = run_and_capture({.program = program, .arguments = {"-version"}}, limit);
  if (!output) return std::nullopt;
  // Java prints its version on standard error, so that text goes first; standard output is
  // searched as well.
  return read_java_version_output(
      program, to_utf8_lossy(output->standard_error) + to_utf8_lossy(output->standard_output));
}

std::optional<JavaInstall> read_java_version_output(const std::string& program, std::string_view output) {
  const auto version = first_quoted_text(output);
  if (!version) return std::nullopt;
  const uint32_t major_version = major_version_of(*version);
  return JavaInstall{.path = program,
                     .version = std::string(*version),
                     .major_version = major_version,
                     .vendor = vendor_in(output),
                     .recommended = major_version >= k_recommended_major_version};
}

std::vector<uint32_t> lenient_version_parts(std::string_view version) {
  std::vector<uint32_t> parts;
  // A piece that is no number becomes 0 instead of being dropped, so later parts keep their
  // positions: "1.x.3" gives 1, 0, 3.
  for (const std::string_view piece : split(version, ".")) {
    parts.push_back(parse_integer<uint32_t>(piece).value_or(0));
  }
  return parts;
}

}  // namespace emberkeep
