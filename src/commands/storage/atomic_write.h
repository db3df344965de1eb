#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "commands/models/json_writer.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Replaces `target` with `bytes` by way of the file "<target>.tmp", so that it holds the old or the new
/// content whole whenever the process or the machine stops. A failure leaves the old content. The file keeps
/// its permissions. The folder must exist. Safe to call from several threads.
[[nodiscard]] Result<> write_file_atomic(const Path& target, std::string_view bytes);

/// The same by way of another `temporary` file in the target's folder.
[[nodiscard]] Result<> write_file_atomic(const Path& target, std::string_view bytes, const Path& temporary);

/// How the temporary files of `partial_file_beside` are named: the prefix, 16 hexadecimal digits, the suffix.
inline constexpr char k_partial_prefix[] = ".emberkeep-";
inline constexpr char k_partial_suffix[] = ".partial";

/// The temporary beside `target` through which a jar is put in place: a short hidden name that does not end
/// in ".jar", so that no listing ever takes a half-written file for a jar, and that fits wherever the jar's
/// own name fits. Always the same for one target; two targets share one only if 64 bits of their names'
/// SHA-256 digests do.
[[nodiscard]] Path partial_file_beside(const Path& target);

/// `write_file_atomic` by way of `partial_file_beside(target)`. Two writes of the same target must not
/// overlap.
[[nodiscard]] Result<> write_jar_atomic(const Path& target, std::string_view bytes);

/// Copies `source` over `target` by way of `partial_file_beside(target)`, with the same guarantees as
/// `write_jar_atomic`.
[[nodiscard]] Result<> copy_jar_atomic(const Path& source, const Path& target);

/// Why an atomic write failed: the step, and the operating system's text.
struct AtomicWriteFailure {
  enum class Step {
    /// Creating or emptying the temporary file.
    Create,
    /// Writing the temporary file or waiting until it is on the disk.
    Write,
    /// Moving it over the target.
    Replace,
  };
  Step step;
  std::string cause;
};

/// `write_file_atomic` by way of "<target>.tmp", telling which step failed.
[[nodiscard]] std::expected<void, AtomicWriteFailure> write_file_atomic_by_steps(const Path& target,
                                                                                 std::string_view bytes);

/// `write_file_atomic` of `value` in the pretty JSON form. A stale "<target>.previous" is deleted afterwards.
[[nodiscard]] Result<> write_json_atomic(const Path& target, const auto& value) {
  return write_file_atomic(target, to_pretty_json(value));
}

/// The text of `target`. When it is missing but an interrupted write left "<target>.previous", that copy is
/// first put back. None only when neither exists.
[[nodiscard]] Result<std::optional<std::string>> read_or_restore_text(const Path& target);

/// `read_or_restore_text` for content that need not be UTF-8.
[[nodiscard]] Result<std::optional<std::string>> read_or_restore_bytes(const Path& target);

}  // namespace emberkeep
