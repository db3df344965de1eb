#include "commands/storage/file_helpers.h"

#include <set>

#include "commands/models/utf8.h"
#include "commands/storage/backup_folders.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// The canonical paths of the folders that a walk is inside of. Entering one again would never end.
using OpenFolders = std::set<Path>;

Result<> require_utf8(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return fail("stream did not contain valid UTF-8");
  return {};
}

uint64_t measure(const Path& path, OpenFolders& open_folders) {
  if (is_file(path)) return file_size_bytes(path).value_or(0);
  const Result<Path> folder = canonical_path(path);
  if (!folder || !open_folders.insert(*folder).second) return 0;

  uint64_t size = 0;
  for (const Path& entry : list_folder(path).value_or(std::vector<Path>()))
    size += measure(entry, open_folders);
  open_folders.erase(*folder);
  return size;
}

Result<> copy_folder(const Path& source, const Path& destination, OpenFolders open_folders) {
  EK_TRY_ASSIGN(const Path real_source, canonical_path(source));
  if (!open_folders.insert(real_source).second) return {};
  EK_TRY(create_folders(destination));
  EK_TRY_ASSIGN(const Path real_destination, canonical_path(destination));
  open_folders.insert(real_destination);

  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(source));
  for (const Path& entry : entries) {
    const Path target = destination / entry.filename();
    EK_TRY(is_folder(entry) ? copy_folder(entry, target, open_folders) : copy_file_over(entry, target));
  }
  return {};
}

}  // namespace

Result<std::string> read_text_file(const Path& path) {
  Result<std::string> text = read_file(path);
  if (text) EK_TRY(require_utf8(*text));
  return text;
}

Result<std::optional<std::string>> read_text_file_if_present(const Path& path) {
  Result<std::optional<std::string>> text = read_file_if_present(path);
  if (text && *text) EK_TRY(require_utf8(**text));
  return text;
}

Result<> read_text_file_in_chunks(const Path& path, const std::function<void(std::string_view)>& receive) {
  std::string pending;
  const auto pass_on = [&](size_t size) -> Result<> {
    const std::string_view text = std::string_view(pending).substr(0, size);
    EK_TRY(require_utf8(text));
    receive(text);
    pending.erase(0, size);
    return {};
  };
  EK_TRY(read_file_in_chunks(path, [&](std::string_view chunk) {
    pending += chunk;
    // The last character may go on in the next chunk.
    return pass_on(character_start(pending, pending.size() - 1));
  }));
  return pass_on(pending.size());
}

uint64_t path_size_bytes(const Path& path) {
  OpenFolders open_folders;
  return measure(path, open_folders);
}

Result<> copy_dir_recursive(const Path& source, const Path& destination) {
  if (!path_exists(source)) return {};
  return copy_folder(source, destination, {});
}

Result<Path> make_stamped_copy(const Path& source, const Path& folder) {
  EK_TRY(create_folders(folder));
  const std::string stem = file_timestamp() + "-" + source.stem().string();
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
    const std::string name = stem + suffix + source.extension().string();
    Path copy = folder / path_from_utf8(name);
    if (path_or_link_exists(copy)) continue;
    // Written under a hidden name and renamed when whole, so that a stopped process leaves no half copy.
    const Path partial = folder / path_from_utf8(std::string(k_partial_backup_prefix) + name);
    EK_TRY_ASSIGN(const bool claimed, copy_file_if_new(source, partial));
    if (!claimed) continue;
    Result<> done = sync_to_disk(partial);
    if (done) done = rename_path(partial, copy);
    if (done) done = sync_to_disk(folder);
    if (!done) {
      std::ignore = remove_file(partial);
      return fail(done.error());
    }
    return copy;
  }
}

Result<Path> create_new_folder(const Path& parent, std::string_view name) {
  EK_TRY(create_folders(parent));
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
    Path folder = parent / path_from_utf8(std::string(name) + suffix);
    EK_TRY_ASSIGN(const bool created, create_folder_if_new(folder));
    if (created) return folder;
  }
}

Result<std::optional<Path>> backup_server_file(const Path& server_folder, std::string_view file_name,
                                               std::string_view subfolder) {
  const Path source = server_folder / path_from_utf8(file_name);
  if (!path_exists(source)) return std::nullopt;
  EK_TRY_ASSIGN(Path copy, make_stamped_copy(source, server_folder / "backups" / path_from_utf8(subfolder)));
  return copy;
}

}  // namespace emberkeep
