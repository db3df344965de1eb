/*
 * Remembers what files held so that a failed group of writes can be undone; each file must be kept
 * before its first write.
 */
#include "commands/settings/files_before_save.h"

#include <algorithm>
#include <ranges>

#include "commands/storage/atomic_write.h"

namespace emberkeep {

Result<> FilesBeforeSave::keep(const Path& file) {
  if (std::ranges::any_of(files_, [&](const auto& kept) { return kept.first == file; })) return {};
  EK_TRY_ASSIGN(std::optional<std::string> content, read_file_if_present(file));
  files_.emplace_back(file, std::move(content));
  return {};
}

void FilesBeforeSave::put_back() const {
  for (const auto& [file, content] : std::views::reverse(files_)) {
    // An empty file still has content and is written back; only an absent one is removed.
    std::ignore = content ? write_file_atomic(file, *content) : remove_file(file);
  }
}

}  // namespace emberkeep
