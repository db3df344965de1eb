#include "commands/server/script_command.h"

#include <vector>

#include "commands/models/text.h"
#include "commands/settings/java_command.h"

namespace emberkeep {
namespace {

/// How one operating system writes paths and lists of them.
struct PathSyntax {
  std::string_view separators;
  bool has_drives;
  Result<std::string> (*prepend_to_search_path)(const std::string&, const std::optional<std::string>&);
};

Result<std::string> prepend_posix(const std::string& folder, const std::optional<std::string>& search_path) {
  if (folder.contains(':')) return fail("경로에 구분 문자(:)가 들어 있습니다.");
  // An empty entry would stand for the server folder.
  return search_path && !search_path->empty() ? folder + ":" + *search_path : folder;
}

/// Splits at ";" outside double quotes, dropping the quotes.
std::vector<std::string> split_windows_search_path(std::string_view search_path) {
  std::vector<std::string> entries(1);
  bool is_quoted = false;
  for (const char character : search_path) {
    if (character == '"') {
      is_quoted = !is_quoted;
    } else if (character == ';' && !is_quoted) {
      entries.emplace_back();
    } else {
      entries.back() += character;
    }
  }
  return entries;
}

Result<std::string> prepend_windows(const std::string& folder,
                                    const std::optional<std::string>& search_path) {
  if (folder.contains('"')) return fail("경로에 큰따옴표(\")가 들어 있습니다.");
  auto entries = search_path ? split_windows_search_path(*search_path) : std::vector<std::string>();
  entries.insert(entries.begin(), folder);
  for (std::string& entry : entries) {
    if (entry.contains(';')) entry = "\"" + entry + "\"";
  }
  return join(entries, ";");
}

constexpr PathSyntax k_posix{"/", false, prepend_posix};
constexpr PathSyntax k_windows{"/\\", true, prepend_windows};

/// `path` without its last component; none for an empty path and for a bare root.
std::optional<std::string> parent_of(std::string_view path, const PathSyntax& syntax) {
  const size_t drive_size = syntax.has_drives && path.size() >= 2 && path[1] == ':' ? 2 : 0;
  const size_t root_size = path.find_first_not_of(syntax.separators, drive_size);
  if (root_size == std::string_view::npos) return std::nullopt;
  const std::string_view names = trim_characters(path.substr(root_size), syntax.separators);
  const size_t cut = names.find_last_of(syntax.separators);
  const std::string_view folders = cut == std::string_view::npos ? "" : names.substr(0, cut);
  return std::string(path.substr(0, root_size)).append(trim_characters(folders, syntax.separators));
}

Result<Launch> with_chosen_java(Launch launch, const RuntimeConfig& config,
                                const std::optional<std::string>& search_path, const PathSyntax& syntax) {
  const auto bin_folder = parent_of(java_program(config), syntax);
  const auto java_home = bin_folder ? parent_of(*bin_folder, syntax) : std::nullopt;
  if (!java_home) return launch;
  const auto new_search_path = syntax.prepend_to_search_path(*bin_folder, search_path);
  if (!new_search_path) {
    return fail("선택한 Java 경로를 실행 환경에 적용하지 못했습니다: " + new_search_path.error());
  }
  launch.environment = {{"JAVA_HOME", *java_home}, {"PATH", *new_search_path}};
  return launch;
}

}  // namespace

Result<Launch> build_script_command(const std::string& script, const RuntimeConfig& config,
                                    const std::optional<std::string>& search_path) {
  return with_chosen_java({.program = "/bin/sh", .arguments = {script}}, config, search_path, k_posix);
}

Result<Launch> build_cmd_script_command(const std::string& script, const RuntimeConfig& config,
                                        const std::optional<std::string>& search_path) {
  const Launch launch{.program = "cmd", .arguments = {"/D", "/S", "/C", "call \"" + script + "\""}};
  return with_chosen_java(launch, config, search_path, k_windows);
}

}  // namespace emberkeep
