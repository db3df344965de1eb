#pragma once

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

/// The temporary beside `target` through which a jar is put in place: a hidden name that does not end in
/// ".jar", so that no listing ever takes a half-written file for a jar.
[[nodiscard]] Path partial_file_beside(const Path& target);

/// `write_file_atomic` by way of `partial_file_beside(target)`. Two writes of the same target must not
/// overlap.
[[nodiscard]] Result<> write_jar_atomic(const Path& target, std::string_view bytes);

/// Copies `source` over `target` by way of `partial_file_beside(target)`, with the same guarantees as
/// `write_jar_atomic`.
[[nodiscard]] Result<> copy_jar_atomic(const Path& source, const Path& target);

/// `write_file_atomic` of `value` in the pretty JSON form. A stale "<target>.previous" is deleted afterwards.
[[nodiscard]] Result<> write_json_atomic(const Path& target, const auto& value) {
  return write_file_atomic(target, to_pretty_json(value));
}

/// The text of `target`. When it is missing but an interrupted write left "<target>.previous", that copy is
/// first put back. None only when neither exists.
[[nodiscard]] Result<std::optional<std::string>> read_or_restore_text(const Path& target);

}  // namespace emberkeep
