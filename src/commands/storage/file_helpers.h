#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The whole file; fails when it cannot be read or is not valid UTF-8.
[[nodiscard]] Result<std::string> read_text_file(const Path& path);

/// Like `read_text_file`, but none when there is no such file.
[[nodiscard]] Result<std::optional<std::string>> read_text_file_if_present(const Path& path);

/// Like `read_text_file` for a file of any size: hands the text to `receive` piece by piece.
[[nodiscard]] Result<> read_text_file_in_chunks(const Path& path,
                                                const std::function<void(std::string_view)>& receive);

/// The size of a file or of a whole tree; whatever cannot be read counts as 0. `path` is followed when it is
/// a link; links inside it count as 0, as `copy_dir_recursive` copies none of what they lead to.
[[nodiscard]] uint64_t path_size_bytes(const Path& path);

/// The lines that tell what a copy left out.
using LeftOutLines = std::vector<std::string>;

/// Merges the folder `source` into `destination`, stopping at the first failure; does nothing when `source`
/// is missing. `source` is followed when it is a link; links inside it are copied as links and never
/// followed (left out on Windows), and named pipes, sockets and devices are left out unopened (`copy_tree`).
/// Each entry left out gets one line, such as "복사하지 않은 항목 (이름 있는 파이프): world/pipe", added to
/// `left_out`, or written to stderr when the caller has no answer to put it in.
[[nodiscard]] Result<> copy_dir_recursive(const Path& source, const Path& destination,
                                          LeftOutLines* left_out = nullptr);

/// Copies `source` into `folder` (created when missing) as "<file stamp>-<its name>" and gives the copy's
/// path. Never replaces an earlier copy: a taken name gets "_2", "_3"... before its extension.
[[nodiscard]] Result<Path> make_stamped_copy(const Path& source, const Path& folder);

/// A stamped copy whose bytes are taken, under its hidden name, but not yet flushed nor named.
struct StampedCopyOnItsWay {
  Path partial;
  Path copy;
};

/// The first half of `make_stamped_copy`: the copy of `source` under the hidden name of a free stamped name.
[[nodiscard]] Result<StampedCopyOnItsWay> begin_stamped_copy(const Path& source, const Path& folder);

/// The second half: flushes the copy, gives it its name and gives its path. A failure removes it.
[[nodiscard]] Result<Path> finish_stamped_copy(const StampedCopyOnItsWay& copy);

/// Creates the folder `name` in `parent` (created when missing) and gives its path. Never takes a folder that
/// is there already, not even one made by another thread at the same moment: a taken name gets "_2", "_3"...
[[nodiscard]] Result<Path> create_new_folder(const Path& parent, std::string_view name);

/// `make_stamped_copy` of a file of the server folder into `backups/<subfolder>`; none when the file is
/// absent.
[[nodiscard]] Result<std::optional<Path>> backup_server_file(const Path& server_folder,
                                                             std::string_view file_name,
                                                             std::string_view subfolder);

/// `begin_stamped_copy` of the same.
[[nodiscard]] Result<std::optional<StampedCopyOnItsWay>> begin_server_file_backup(const Path& server_folder,
                                                                                  std::string_view file_name,
                                                                                  std::string_view subfolder);

}  // namespace emberkeep
