/*
 * Finds installed Java runtimes by collecting possible programs and probing each one. Candidates
 * are the plain command "java", the installation in JAVA_HOME and the subfolders of the search
 * roots; those that the probe does not recognise are left out.
 */
#include "commands/diagnostics/java_detection.h"

#include <algorithm>
#include <functional>

#include "commands/models/utf8.h"
#include "commands/server/java_probe.h"
#include "platform/environment.h"

namespace emberkeep {
namespace {

std::vector<std::string> java_candidates(const std::vector<Path>& search_roots) {
  std::vector<std::string> candidates{"java"};
  const auto add_installation = [&](const Path& home) {
    const Path program = home / "bin" / "java";
    std::string text = to_utf8_lossy(program.string());
    // Repeats are found by path text only, so one installation reached through a link under
    // another name is probed and listed twice.
    if (path_exists(program) && std::ranges::count(candidates, text) == 0)
      candidates.push_back(std::move(text));
  };

  // An unset JAVA_HOME becomes an empty path, which is not absolute, so one test covers unset,
  // empty and relative values.
  if (const Path java_home = environment_variable("JAVA_HOME").value_or(""); java_home.is_absolute()) {
    add_installation(java_home);
  }
  for (const Path& root : search_roots) {
    // A root that cannot be listed counts as empty.
    std::ranges::for_each(list_folder(root).value_or(std::vector<Path>()), add_installation);
  }
  return candidates;
}

}  // namespace

std::vector<Path> default_java_search_roots() {
  return {"/usr/lib/jvm", "/opt"};
}

std::vector<JavaInstall> detect_java_versions(const std::vector<Path>& search_roots) {
  std::vector<JavaInstall> installs;
  for (const std::string& candidate : java_candidates(search_roots)) {
    if (auto install = probe_java_runtime(candidate)) installs.push_back(*std::move(install));
  }
  // Newest first; runtimes of equal major version keep the order of the candidates, with plain
  // "java" ahead.
  std::ranges::stable_sort(installs, std::greater(), &JavaInstall::major_version);
  return installs;
}

}  // namespace emberkeep
