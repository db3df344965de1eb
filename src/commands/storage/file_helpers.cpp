/*
 * Reads text files as checked UTF-8, measures trees, and copies files and folders into backups. A
 * stamped copy is made in two halves: `begin_stamped_copy` takes the bytes under a hidden name,
 * and `finish_stamped_copy` flushes and renames them. In between, the caller holds both paths in a
 * `StampedCopyOnItsWay`. `make_stamped_copy` and `backup_server_file` run both halves in one call,
 * while `begin_server_file_backup` leaves the second to its caller.
 */
#include "commands/storage/file_helpers.h"

#include <iostream>
#include <set>

#include "commands/models/utf8.h"
#include "commands/storage/backup_folders.h"
#include "commands/storage/time_stamps.h"
#include "platform/tree_copy.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// The canonical paths of the folders that a walk is inside of. Entering one again would never end.
using OpenFolders = std::set<Path>;

Result<> require_utf8(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return fail("stream did not contain valid UTF-8");
  return {};
}

uint64_t measure(const Path& path, OpenFolders& open_folders, bool inside = false) {
  // As a copy, so a link kept in a backup (to the home folder, say) counts for nothing.
  if (inside && is_link(path)) return 0;
  if (is_file(path)) return file_size_bytes(path).value_or(0);
  const Result<Path> folder = canonical_path(path);
  // A failed insert means that the walk is already inside this folder, so it counts 0 here and the
  // recursion ends.
  if (!folder || !open_folders.insert(*folder).second) return 0;

  uint64_t size = 0;
  for (const Path& entry : list_folder(path).value_or(std::vector<Path>()))
    size += measure(entry, open_folders, true);
  // The set holds just the folders from the start down to the current one, so a folder that is
  // reached again beside this one is still counted.
  open_folders.erase(*folder);
  return size;
}

std::string_view left_out_kind_name(LeftOutKind kind) {
  switch (kind) {
    case LeftOutKind::Pipe:
      return "이름 있는 파이프";
    case LeftOutKind::Socket:
      return "소켓";
    case LeftOutKind::Device:
      return "장치 파일";
    case LeftOutKind::Link:
      return "링크";
  }
  return "";
}

/// The entry's path from the copied folder's own name on: "world/pipe".
std::string left_out_line(const Path& source, const LeftOutEntry& entry) {
  // With the source "/s/world" and the entry "/s/world/a/pipe" this gives "world/a/pipe".
  const Path shown = source.filename() / entry.path.lexically_relative(source);
  return "복사하지 않은 항목 (" + std::string(left_out_kind_name(entry.kind)) + "): " + utf8_of_path(shown);
}

}  // namespace

Result<std::string> read_text_file(const Path& path) {
  Result<std::string> text = read_file(path);
  // A failed read skips the check and is returned with its own error.
  if (text) EK_TRY(require_utf8(*text));
  return text;
}

Result<std::optional<std::string>> read_text_file_if_present(const Path& path) {
  Result<std::optional<std::string>> text = read_file_if_present(path);
  // The first test is for a read that worked, the second for a file that was there.
  if (text && *text) EK_TRY(require_utf8(**text));
  return text;
}

Result<> read_text_file_in_chunks(const Path& path, const std::function<void(std::string_view)>& receive) {
  std::string pending;
  const auto pass_on = [&](size_t size) -> Result<> {
    // The view points into `pending`, so the erase must come after `receive`, and `receive` must
    // not keep the view beyond its call.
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
  // Hands over the character still held back; one that the end of the file breaks off fails the
  // UTF-8 check here.
  return pass_on(pending.size());
}

uint64_t path_size_bytes(const Path& path) {
  OpenFolders open_folders;
  return measure(path, open_folders);
}

Result<> copy_dir_recursive(const Path& source, const Path& destination, LeftOutLines* left_out) {
  EK_TRY_ASSIGN(const std::vector<LeftOutEntry> entries, copy_tree(source, destination));
  for (const LeftOutEntry& entry : entries) {
    std::string line = left_out_line(source, entry);
    if (left_out != nullptr) {
      left_out->push_back(std::move(line));
    } else {
      std::cerr << "Emberkeep: " << line << '\n';
    }
  }
  return {};
}

Result<StampedCopyOnItsWay> begin_stamped_copy(const Path& source, const Path& folder) {
  EK_TRY(create_folders(folder));
  // The stamp is taken once, before the loop, so further tries differ in their number alone.
  const std::string stem = file_timestamp() + "-" + source.stem().string();
  // For server.jar the tries end in "-server.jar", "-server_2.jar", "-server_3.jar" and so on.
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
    const std::string name = stem + suffix + source.extension().string();
    Path copy = folder / path_from_utf8(name);
    if (path_or_link_exists(copy)) continue;
    // Written under a hidden name and renamed when whole, so that a stopped process leaves no half copy.
    Path partial = folder / path_from_utf8(std::string(k_partial_backup_prefix) + name);
    // The hidden file also claims the number: when another copy under way has it, `claimed` is
    // false and the next number is tried.
    EK_TRY_ASSIGN(const bool claimed, copy_file_if_new(source, partial));
    if (claimed) return StampedCopyOnItsWay{.partial = std::move(partial), .copy = std::move(copy)};
  }
}

Result<Path> finish_stamped_copy(const StampedCopyOnItsWay& copy) {
  // The order matters: the bytes are flushed before the file gets its final name, so that a crash
  // cannot leave that name on a partly written file, and the folder is flushed last to make the
  // rename itself last. Each step runs only when the one before it worked.
  Result<> done = sync_to_disk(copy.partial);
  if (done) done = rename_path(copy.partial, copy.copy);
  if (done) done = sync_to_disk(copy.copy.parent_path());
  if (!done) {
    std::ignore = remove_file(copy.partial);
    return fail(done.error());
  }
  return copy.copy;
}

Result<Path> make_stamped_copy(const Path& source, const Path& folder) {
  EK_TRY_ASSIGN(const StampedCopyOnItsWay copy, begin_stamped_copy(source, folder));
  return finish_stamped_copy(copy);
}

Result<Path> create_new_folder(const Path& parent, std::string_view name) {
  EK_TRY(create_folders(parent));
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
    Path folder = parent / path_from_utf8(std::string(name) + suffix);
    // The creation itself tells whether the name was free. A separate look beforehand would leave
    // a gap in which two callers could settle on the same folder.
    EK_TRY_ASSIGN(const bool created, create_folder_if_new(folder));
    if (created) return folder;
  }
}

Result<std::optional<Path>> backup_server_file(const Path& server_folder, std::string_view file_name,
                                               std::string_view subfolder) {
  EK_TRY_ASSIGN(const std::optional<StampedCopyOnItsWay> copy,
                begin_server_file_backup(server_folder, file_name, subfolder));
  if (!copy) return std::nullopt;
  EK_TRY_ASSIGN(Path whole, finish_stamped_copy(*copy));
  return whole;
}

Result<std::optional<StampedCopyOnItsWay>> begin_server_file_backup(const Path& server_folder,
                                                                    std::string_view file_name,
                                                                    std::string_view subfolder) {
  const Path source = server_folder / path_from_utf8(file_name);
  // A missing file is no failure: there is nothing to back up, and the callers get none.
  if (!path_exists(source)) return std::nullopt;
  EK_TRY_ASSIGN(StampedCopyOnItsWay copy,
                begin_stamped_copy(source, server_folder / "backups" / path_from_utf8(subfolder)));
  return copy;
}

}  // namespace emberkeep
