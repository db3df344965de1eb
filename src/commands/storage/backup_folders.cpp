#include "commands/storage/backup_folders.h"

#include <cstdio>
#include <string>

#include "platform/utf8_path.h"

namespace emberkeep {

PartialFolder partial_folder_in(const Path& parent, std::string_view name) {
  return {.partial = parent / path_from_utf8(std::string(k_partial_backup_prefix) + std::string(name)),
          .whole = parent / path_from_utf8(name)};
}

Result<PartialFolder> create_partial_folder(const Path& parent, std::string_view name) {
  EK_TRY(create_folders(parent));
  for (int number = 1;; ++number) {
    const std::string suffix = number == 1 ? "" : "_" + std::to_string(number);
    PartialFolder folder = partial_folder_in(parent, std::string(name) + suffix);
    // Only the holder of the hidden name ever makes the whole one.
    if (path_or_link_exists(folder.whole)) continue;
    EK_TRY_ASSIGN(const bool created, create_folder_if_new(folder.partial));
    if (created) return folder;
  }
}

Result<> complete_partial_folder(const PartialFolder& folder) {
  EK_TRY(sync_file_system(folder.partial));
  EK_TRY(rename_path(folder.partial, folder.whole));
  // The backup is whole from the rename on; the flush of its name only hastens what the system does anyway.
  std::ignore = sync_to_disk(folder.whole.parent_path());
  return {};
}

Result<Path> make_backup_folder(const Path& parent, std::string_view name,
                                const std::function<Result<>(const Path& folder)>& fill) {
  EK_TRY_ASSIGN(const PartialFolder folder, create_partial_folder(parent, name));
  Result<> made = fill(folder.partial);
  if (made) made = complete_partial_folder(folder);
  if (!made) {
    std::ignore = remove_tree(folder.partial);
    return fail(made.error());
  }
  return folder.whole;
}

void remove_left_behind(const Path& path, std::string_view what) {
  const Result<> removed = remove_tree(path);
  const std::string text = "Emberkeep: 중단된 작업이 남긴 " + std::string(what) +
                           (removed ? " 지웠습니다: " : " 지우지 못했습니다(" + removed.error() + "): ") +
                           utf8_of_path(path);
  std::fprintf(stderr, "%s\n", text.c_str());
}

void remove_partial_backups(const Path& server_folder,
                            const std::function<bool(const Path& hidden)>& is_kept) {
  for (const Path& kind_folder : list_folder(server_folder / "backups").value_or(std::vector<Path>())) {
    // One that is a link leads elsewhere, and what it holds is none of the server's. (The backups may lie on
    // another disk, where a stopped backup leaves its hidden folder as well.)
    const Result<EntryStatus> status = entry_status(kind_folder);
    if (!status || status->type != EntryType::Folder) continue;
    for (const Path& entry : list_folder(kind_folder).value_or(std::vector<Path>())) {
      if (entry.filename().string().starts_with(k_partial_backup_prefix) && !is_kept(entry))
        remove_left_behind(entry, "미완성 백업을");
    }
  }
}

}  // namespace emberkeep
