/*
 * Finds Java runtimes by collecting candidate programs and then running each one.
 * `java_candidates` gathers paths from JAVA_HOME, the system's registry and the search roots, and
 * leaves out programs already seen by comparing canonical paths. `detect_java_versions` probes the
 * candidates in that order and sorts the ones that answer. The order of collection matters twice:
 * it decides which path names a program reached in several ways, and which install comes first
 * among equal versions.
 */
#include "commands/server/java_detection.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "commands/models/utf8.h"
#include "commands/server/java_probe.h"
#include "platform/environment.h"
#include "platform/program_lookup.h"
#include "platform/registry_values.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

#ifdef _WIN32
constexpr const char* k_java_file_name = "java.exe";
#else
constexpr const char* k_java_file_name = "java";
#endif
/// Where the installers of Java runtimes name the folders they installed, one subkey per version (Windows).
constexpr std::array k_registered_java_keys{"SOFTWARE\\JavaSoft\\JDK", "SOFTWARE\\JavaSoft\\JRE",
                                            "SOFTWARE\\JavaSoft\\Java Development Kit",
                                            "SOFTWARE\\JavaSoft\\Java Runtime Environment"};

std::vector<std::string> java_candidates(const std::vector<Path>& search_roots) {
  std::vector<std::string> candidates;
  // Canonical paths of the programs taken so far; the candidates themselves keep the path by which
  // they were found.
  std::set<Path> real_programs;
  const auto add_installation = [&](const Path& home) {
    const Path program = home / "bin" / k_java_file_name;
    const auto real_program = canonical_path(program);
    // A folder without a `bin` program that can be resolved drops out here, and `second` is false
    // for a program that is already listed.
    if (real_program && real_programs.insert(*real_program).second) {
      candidates.push_back(to_utf8_lossy(program.string()));
    }
  };

  // An unset or relative JAVA_HOME is passed over.
  if (const Path java_home = path_from_utf8(environment_variable("JAVA_HOME").value_or(""));
      java_home.is_absolute()) {
    add_installation(java_home);
  }
  for (const char* key : k_registered_java_keys) {
    for (const std::string& home : registry_subkey_values(key, "JavaHome")) {
      if (const Path folder = path_from_utf8(home); folder.is_absolute()) add_installation(folder);
    }
  }
  for (const Path& root : search_roots) {
    // A root that is missing or cannot be listed counts as empty.
    std::vector<Path> homes = list_folder(root).value_or(std::vector<Path>());
    // Links go last: one like "default-java" may lead to another version after an upgrade.
    std::ranges::stable_partition(homes, std::not_fn(is_link));
    std::ranges::for_each(homes, add_installation);
  }
  // The `java` of the search path is often a link to one of those installations, which is then its name.
  const Result<Path> on_path = resolve_program(Launch{.program = "java"});
  // When nothing is found on the path the failure is carried along, and the bare name is still
  // added below and left to the probe.
  const Result<Path> real_on_path = on_path ? canonical_path(*on_path) : on_path;
  // It goes to the front although it is looked up last, because it can be compared with the
  // installations just once they are known.
  if (!real_on_path || !real_programs.contains(*real_on_path)) candidates.insert(candidates.begin(), "java");
  return candidates;
}

}  // namespace

std::vector<Path> default_java_search_roots() {
#ifdef _WIN32
  return {"C:\\Program Files\\Java", "C:\\Program Files\\Eclipse Adoptium", "C:\\Program Files\\Microsoft",
          "C:\\Program Files\\BellSoft"};
#else
  return {"/usr/lib/jvm", "/opt"};
#endif
}

std::vector<JavaInstall> detect_java_versions(const std::vector<Path>& search_roots) {
  std::vector<JavaInstall> installs;
  for (const std::string& candidate : java_candidates(search_roots)) {
    if (auto install = probe_java_runtime(candidate)) installs.push_back(*std::move(install));
  }
  // The sort is stable, so installs of the same major version stay in the order of their
  // candidates.
  std::ranges::stable_sort(installs, std::greater(), &JavaInstall::major_version);
  return installs;
}

}  // namespace emberkeep
