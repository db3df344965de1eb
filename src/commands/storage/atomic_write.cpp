#include "commands/storage/atomic_write.h"

#include <mutex>

#include "commands/storage/file_helpers.h"
#include "platform/digest.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// The temporary names are fixed, so two writes must not overlap.
std::mutex write_mutex;

Path previous_copy_of(Path target) {
  return target += ".previous";
}

using Step = AtomicWriteFailure::Step;

std::expected<void, AtomicWriteFailure> at_step(Step step, Result<> outcome) {
  if (!outcome) return std::unexpected(AtomicWriteFailure{step, std::move(outcome).error()});
  return {};
}

std::expected<void, AtomicWriteFailure> move_into_place(std::string_view bytes, const Path& temporary,
                                                        const Path& target) {
  EK_TRY(at_step(Step::Create, write_file_like(temporary, "", target)));
  EK_TRY(at_step(Step::Write, write_file_like(temporary, bytes, target)));
  EK_TRY(at_step(Step::Write, sync_to_disk(temporary)));
  return at_step(Step::Replace, rename_path(temporary, target));
}

std::expected<void, AtomicWriteFailure> write_through(const Path& target, std::string_view bytes,
                                                      const Path& temporary) {
  const std::scoped_lock lock(write_mutex);
  if (auto moved = move_into_place(bytes, temporary, target); !moved) {
    std::ignore = remove_file(temporary);
    return moved;
  }
  // The new content is in place, so nothing that follows can make the write a failure.
  std::ignore = sync_to_disk(target.parent_path() / ".");
  if (target.extension() == ".json") std::ignore = remove_file(previous_copy_of(target));
  return {};
}

}  // namespace

Result<> write_file_atomic(const Path& target, std::string_view bytes) {
  return write_file_atomic(target, bytes, Path(target) += ".tmp");
}

Result<> write_file_atomic(const Path& target, std::string_view bytes, const Path& temporary) {
  if (auto written = write_through(target, bytes, temporary); !written) return fail(written.error().cause);
  return {};
}

Path partial_file_beside(const Path& target) {
  // Named by a digest of the jar's name rather than the name itself, which may take all the room a name has.
  const std::string digest = hex_digest(DigestAlgorithm::Sha256, utf8_of_path(target.filename()));
  return target.parent_path() / (std::string(k_partial_prefix) + digest.substr(0, 16) + k_partial_suffix);
}

Result<> write_jar_atomic(const Path& target, std::string_view bytes) {
  // The temporary's name stands for the target's own, so only writes of the same jar could meet, and a
  // server's jars are changed only under its change mark: no need to make writes of other files wait.
  const Path temporary = partial_file_beside(target);
  if (auto moved = move_into_place(bytes, temporary, target); !moved) {
    std::ignore = remove_file(temporary);
    return fail(std::move(moved).error().cause);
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

std::expected<void, AtomicWriteFailure> write_file_atomic_by_steps(const Path& target,
                                                                   std::string_view bytes) {
  return write_through(target, bytes, Path(target) += ".tmp");
}

namespace {

Result<std::optional<std::string>> read_or_restore(const Path& target, const auto& read) {
  const std::scoped_lock lock(write_mutex);
  EK_TRY_ASSIGN(std::optional<std::string> content, read(target));
  if (content) return content;

  EK_TRY_ASSIGN(content, read(previous_copy_of(target)));
  if (content) EK_TRY(rename_path(previous_copy_of(target), target));
  return content;
}

}  // namespace

Result<std::optional<std::string>> read_or_restore_text(const Path& target) {
  return read_or_restore(target, read_text_file_if_present);
}

Result<std::optional<std::string>> read_or_restore_bytes(const Path& target) {
  return read_or_restore(target, read_file_if_present);
}

}  // namespace emberkeep
