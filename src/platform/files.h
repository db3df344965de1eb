#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

// File operations that never throw. Each failure is the operating system's text (see `os_error_text`).
namespace emberkeep {

using Path = std::filesystem::path;

/// These follow links, and answer false whenever the path cannot be examined.
[[nodiscard]] bool path_exists(const Path& path);
[[nodiscard]] bool is_file(const Path& path);
[[nodiscard]] bool is_folder(const Path& path);

/// Whether there is anything at the path, a link that leads nowhere included.
[[nodiscard]] bool path_or_link_exists(const Path& path);

/// Whether the path itself is a symbolic link.
[[nodiscard]] bool is_link(const Path& path);

/// What an entry is in itself.
enum class EntryType { Missing, File, Folder, Link, Other };

struct EntryStatus {
  EntryType type = EntryType::Missing;
  /// The file system that holds the entry (a device, a volume); 0 when missing.
  uint64_t file_system = 0;
};

/// The entry at `path` itself, a link not followed (on Windows a junction is a link too); nothing there is no
/// error.
[[nodiscard]] Result<EntryStatus> entry_status(const Path& path);

/// The file system that holds what `path` is or leads to.
[[nodiscard]] Result<uint64_t> file_system_of(const Path& path);

/// None when the path cannot be examined.
[[nodiscard]] std::optional<uint64_t> file_size_bytes(const Path& path);
/// `file_size_bytes` with the reason why the size cannot be read.
[[nodiscard]] Result<uint64_t> read_file_size(const Path& path);
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> modified_time(const Path& path);

/// The absolute path of something that exists, with every link, "." and ".." resolved.
[[nodiscard]] Result<Path> canonical_path(const Path& path);

/// The paths of a folder's entries, in the order in which the system lists them.
[[nodiscard]] Result<std::vector<Path>> list_folder(const Path& folder);

/// Every byte of the file.
[[nodiscard]] Result<std::string> read_file(const Path& path);

/// The last `size` bytes of the file; all of a shorter one.
[[nodiscard]] Result<std::string> read_file_end(const Path& path, size_t size);

/// Like `read_file`, but none when there is no such file. Every other failure is an error.
[[nodiscard]] Result<std::optional<std::string>> read_file_if_present(const Path& path);

/// Takes the next bytes of a file, never none. Its error ends the reading.
using ChunkReceiver = std::function<Result<>(std::string_view chunk)>;

/// Hands the whole file to `receive` without ever holding it whole.
[[nodiscard]] Result<> read_file_in_chunks(const Path& path, const ChunkReceiver& receive);

/// Takes a block of a file and answers whether to go on with the block before it.
using BackwardReceiver = std::function<bool(std::string_view block)>;
/// Hands a regular file to `receive` in blocks, the last first, until `receive` has enough or the file's
/// start is reached. Anything else, such as a device or a pipe, fails before a byte is read.
[[nodiscard]] Result<> read_file_backwards(const Path& path, const BackwardReceiver& receive);

/// Creates or empties the file and writes `bytes` in place.
[[nodiscard]] Result<> write_file(const Path& path, std::string_view bytes);

/// Adds `bytes` at the end of the file, which is created when missing. Concurrent appends do not mix.
[[nodiscard]] Result<> append_to_file(const Path& path, std::string_view bytes);

/// `write_file`, with the permissions of the file `model` set before the first byte, if there is such a file.
[[nodiscard]] Result<> write_file_like(const Path& path, std::string_view bytes, const Path& model);

/// Lets the file's owner run it.
[[nodiscard]] Result<> make_executable(const Path& path);

/// Waits until a file's content, or a folder's list of names, is on the disk.
[[nodiscard]] Result<> sync_to_disk(const Path& path);

/// Flushes everything written to the file system that holds `path`.
[[nodiscard]] Result<> sync_file_system(const Path& path);

/// Creates the folder and its missing parents; an existing folder is no error.
[[nodiscard]] Result<> create_folders(const Path& folder);

/// Creates one folder whose parent exists; answers false, changing nothing, when something is there already.
[[nodiscard]] Result<bool> create_folder_if_new(const Path& folder);

/// Whether the two paths, links followed, lie on one file system (one volume on Windows), so that a rename
/// can move an entry from the one to the other.
[[nodiscard]] inline Result<bool> on_same_file_system(const Path& first, const Path& second) {
  EK_TRY_ASSIGN(const uint64_t first_system, file_system_of(first));
  EK_TRY_ASSIGN(const uint64_t second_system, file_system_of(second));
  return first_system == second_system;
}

/// Moves `from` to `to` in one step, replacing a file there.
[[nodiscard]] Result<> rename_path(const Path& from, const Path& to);

/// Copies a file's content and permissions, replacing the content of a file at `to`.
[[nodiscard]] Result<> copy_file_over(const Path& from, const Path& to);

/// Copies a file unless something exists at `to`; answers whether it did. A failure leaves no partial copy.
[[nodiscard]] Result<bool> copy_file_if_new(const Path& from, const Path& to);

/// Deletes a file, or a folder with all it holds (links are not followed). A missing one is no error.
[[nodiscard]] Result<> remove_file(const Path& path);
[[nodiscard]] Result<> remove_tree(const Path& path);

}  // namespace emberkeep
