/*
 * Wraps the error-code overloads of std::filesystem. The yes-or-no queries drop the error and
 * answer false when a path cannot be examined, the modified time becomes none, and the other
 * queries turn the error into a failed Result through outcome_of.
 */
#include "platform/files.h"

#include <system_error>

#include "platform/os_error.h"

// The queries that std::filesystem answers the same way on every system.

namespace emberkeep {
namespace {

namespace fs = std::filesystem;

Result<> outcome_of(std::error_code error) {
  if (error) return fail(os_error_text(error));
  return {};
}

}  // namespace

bool path_exists(const Path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool is_file(const Path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool is_folder(const Path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

bool is_link(const Path& path) {
  std::error_code ignored;
  // Looks at the link itself, so one whose target is missing still counts, while the queries above
  // follow links.
  return fs::is_symlink(path, ignored);
}

std::optional<std::chrono::system_clock::time_point> modified_time(const Path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  return error ? std::nullopt : std::optional(std::chrono::file_clock::to_sys(time));
}

Result<Path> canonical_path(const Path& path) {
  std::error_code error;
  // Every part of the path must exist, or this is an error.
  Path resolved = fs::canonical(path, error);
  EK_TRY(outcome_of(error));
  return resolved;
}

Result<std::vector<Path>> list_folder(const Path& folder) {
  std::vector<Path> entries;
  std::error_code error;
  // Opening the folder and each step report into the same `error`, which ends the loop. It is
  // checked afterwards, so a list cut short is not returned as complete.
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::end(entry);
       entry.increment(error)) {
    entries.push_back(entry->path());
  }
  EK_TRY(outcome_of(error));
  return entries;
}

Result<> create_folders(const Path& folder) {
  std::error_code error;
  // A folder that already exists is no error.
  fs::create_directories(folder, error);
  return outcome_of(error);
}

}  // namespace emberkeep
