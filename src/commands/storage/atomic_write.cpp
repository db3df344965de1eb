#include "commands/storage/atomic_write.h"

#include <mutex>

#include "commands/storage/file_helpers.h"

namespace emberkeep {
namespace {

/// The temporary names are fixed, so two writes must not overlap.
std::mutex write_mutex;

Path previous_copy_of(Path target) {
  return target += ".previous";
}

Result<> move_into_place(std::string_view bytes, const Path& temporary, const Path& target) {
  EK_TRY(write_file_like(temporary, bytes, target));
  EK_TRY(sync_to_disk(temporary));
  return rename_path(temporary, target);
}

}  // namespace

Result<> write_file_atomic(const Path& target, std::string_view bytes) {
  return write_file_atomic(target, bytes, target.string() + ".tmp");
}

Result<> write_file_atomic(const Path& target, std::string_view bytes, const Path& temporary) {
  const std::scoped_lock lock(write_mutex);
  if (Result<> moved = move_into_place(bytes, temporary, target); !moved) {
    std::ignore = remove_file(temporary);
    return moved;
  }
  // The new content is in place, so nothing that follows can make the write a failure.
  std::ignore = sync_to_disk(target.parent_path() / ".");
  if (target.extension() == ".json") std::ignore = remove_file(previous_copy_of(target));
  return {};
}

Path partial_file_beside(const Path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".partial");
}

Result<> write_jar_atomic(const Path& target, std::string_view bytes) {
  // The temporary's name is the target's own, so only writes of the same jar could meet, and a server's jars
  // are changed only under its change mark: no need to make writes of other files wait.
  const Path temporary = partial_file_beside(target);
  if (Result<> moved = move_into_place(bytes, temporary, target); !moved) {
    std::ignore = remove_file(temporary);
    return moved;
  }
  std::ignore = sync_to_disk(target.parent_path() / ".");
  return {};
}

Result<> copy_jar_atomic(const Path& source, const Path& target) {
  const Path temporary = partial_file_beside(target);
  const auto copied = [&]() -> Result<> {
    EK_TRY(copy_file_over(source, temporary));
    EK_TRY(sync_to_disk(temporary));
    return rename_path(temporary, target);
  }();
  if (!copied) {
    std::ignore = remove_file(temporary);
    return copied;
  }
  std::ignore = sync_to_disk(target.parent_path() / ".");
  return {};
}

Result<std::optional<std::string>> read_or_restore_text(const Path& target) {
  const std::scoped_lock lock(write_mutex);
  EK_TRY_ASSIGN(std::optional<std::string> text, read_text_file_if_present(target));
  if (text) return text;

  EK_TRY_ASSIGN(text, read_text_file_if_present(previous_copy_of(target)));
  if (text) EK_TRY(rename_path(previous_copy_of(target), target));
  return text;
}

}  // namespace emberkeep
