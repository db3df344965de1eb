/*
 * Wraps POSIX and Linux file calls so that failures come back as a Result with the system's text.
 * Reads open the path, check it through `regular_file_status`, then share `read_chunks` or walk
 * backwards with `pread`. `copy_file_if_new` builds on `copy_file_over`, which builds on
 * `copy_open_file`, where the kernel copies first and `read_chunks` does the rest. As the text of
 * a failed call comes from errno, it has to be fetched before another call changes it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/file_descriptor.h"
#include "platform/open_file_copy.h"
#include "platform/os_error.h"
#include "platform/regular_file.h"

namespace emberkeep {
namespace {

namespace fs = std::filesystem;

Result<> outcome_of(std::error_code error) {
  if (error) return fail(os_error_text(error));
  return {};
}

Result<> outcome_of_call(bool succeeded) {
  if (!succeeded) return fail(last_os_error_text());
  return {};
}

// The mode 0666 is narrowed by the umask and matters only with O_CREAT. A failed open gives a
// descriptor that tests false and leaves errno for the caller to report.
FileDescriptor open_path(const Path& path, int flags) {
  return FileDescriptor(::open(path.c_str(), flags | O_CLOEXEC, 0666));
}

// Starts at the file's current position, not at its beginning, so that `read_file_end` can seek
// first and `copy_open_file` can continue a copy.
Result<> read_chunks(const FileDescriptor& file, const ChunkReceiver& receive) {
  if (!file) return fail(last_os_error_text());
  char block[64 * 1024];
  // Only 0, the end of the file, ends the loop: a count of -1 enters it too, and is retried when a
  // signal interrupted the read.
  while (const ssize_t count = ::read(file.get(), block, sizeof block)) {
    if (count > 0) {
      EK_TRY(receive({block, static_cast<size_t>(count)}));
    } else if (errno != EINTR) {
      return fail(last_os_error_text());
    }
  }
  return {};
}

/// Every byte from the position of `file`, whose status `regular_file_status` gave.
Result<std::string> read_to_end(const FileDescriptor& file, const struct stat& status) {
  std::string content;
  // The size is only a reservation. Reading goes on to the end of the file, so one that has grown
  // since still comes whole.
  content.reserve(static_cast<size_t>(status.st_size));
  EK_TRY(read_chunks(file, [&](std::string_view chunk) -> Result<> {
    content += chunk;
    return {};
  }));
  return content;
}

/// Copies as much of `source` as the kernel copies by itself, which spares the copying through this process.
/// A file that reports no size, such as those of /proc, and a file system that cannot copy this way are left
/// to the caller.
Result<> copy_in_kernel(const FileDescriptor& source, const FileDescriptor& target, off_t size) {
  // The null offsets make the kernel advance the positions of both descriptors, so plain reads and
  // writes can take over where it stops.
  for (off_t copied = 0; copied < size;) {
    const ssize_t count = ::copy_file_range(source.get(), nullptr, target.get(), nullptr,
                                            static_cast<size_t>(size - copied), 0);
    if (count > 0) {
      copied += count;
    } else if (count == 0 || (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                              errno == EOPNOTSUPP || errno == EPERM))) {
      // These errors mean "not possible here" only before the first byte; after that the same
      // errno is a real failure. A count of 0 means that the source had no more to give.
      return {};
    } else if (errno != EINTR) {
      return fail(last_os_error_text());
    }
  }
  return {};
}

}  // namespace

std::optional<uint64_t> file_size_bytes(const Path& path) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  return error ? std::nullopt : std::optional(size);
}

Result<uint64_t> read_file_size(const Path& path) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  EK_TRY(outcome_of(error));
  return size;
}

Result<std::string> read_file(const Path& path) {
  const FileDescriptor file = open_for_reading(path);
  EK_TRY_ASSIGN(const struct stat status, regular_file_status(file));
  return read_to_end(file, status);
}

// With 10 bytes in the file and a `size` of 4, the position moves to 6 and bytes 6 to 9 are
// returned.
Result<std::string> read_file_end(const Path& path, size_t size) {
  const FileDescriptor file = open_for_reading(path);
  EK_TRY_ASSIGN(const struct stat status, regular_file_status(file));
  // For a shorter file this fails and leaves the position at the start.
  ::lseek(file.get(), -static_cast<off_t>(size), SEEK_END);
  return read_to_end(file, status);
}

Result<std::optional<std::string>> read_file_if_present(const Path& path) {
  const FileDescriptor file = open_for_reading(path);
  // errno still belongs to the open here, so this test must come before any other call.
  if (!file && errno == ENOENT) return std::nullopt;
  EK_TRY_ASSIGN(const struct stat status, regular_file_status(file));
  EK_TRY_ASSIGN(std::string content, read_to_end(file, status));
  return content;
}

Result<> read_file_in_chunks(const Path& path, const ChunkReceiver& receive) {
  const FileDescriptor file = open_for_reading(path);
  EK_TRY(regular_file_status(file));
  return read_chunks(file, receive);
}

Result<> read_file_backwards(const Path& path, const BackwardReceiver& receive) {
  const FileDescriptor file = open_for_reading(path);
  EK_TRY_ASSIGN(const struct stat status, regular_file_status(file));

  constexpr off_t k_block_bytes = 64 * 1024;
  std::string block;
  // 150000 bytes are handed over as 84464 to 150000, then 18928 to 84464, then 0 to 18928. An
  // empty file never reaches `receive`.
  for (off_t end = status.st_size; end > 0;) {
    const off_t start = std::max<off_t>(end - k_block_bytes, 0);
    block.resize(static_cast<size_t>(end - start));
    size_t filled = 0;
    // One `pread` may return less than was asked for, so it is repeated until the block has no
    // gap.
    while (filled < block.size()) {
      const ssize_t count = ::pread(file.get(), block.data() + filled, block.size() - filled,
                                    start + static_cast<off_t>(filled));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return fail(last_os_error_text());
      // The file was cut short meanwhile.
      if (count == 0) break;
      filled += static_cast<size_t>(count);
    }
    // After a cut the block shrinks to what was read, possibly nothing, and the walk goes on
    // towards the start.
    block.resize(filled);
    if (!receive(block)) return {};
    end = start;
  }
  return {};
}

Result<> write_file(const Path& path, std::string_view bytes) {
  // The old content is gone as soon as this open succeeds, whatever becomes of the write.
  const FileDescriptor file = open_path(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file) return fail(last_os_error_text());
  return file.write_all(bytes);
}

Result<> write_file_like(const Path& path, std::string_view bytes, const Path& model) {
  const FileDescriptor file = open_path(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file) return fail(last_os_error_text());
  std::error_code ignored;  // some file systems have no permissions
  // A missing model leaves the permissions as they are. A read-only model does not hinder the
  // write below, because access was already granted when the file was opened.
  if (const auto status = fs::status(model, ignored); fs::is_regular_file(status)) {
    fs::permissions(path, status.permissions(), ignored);
  }
  return file.write_all(bytes);
}

Result<> append_to_file(const Path& path, std::string_view bytes) {
  // O_APPEND makes the kernel go to the current end for each write, so writers do not overwrite
  // each other's bytes.
  const FileDescriptor file = open_path(path, O_WRONLY | O_CREAT | O_APPEND);
  if (!file) return fail(last_os_error_text());
  return file.write_all(bytes);
}

Result<> make_executable(const Path& path) {
  std::error_code error;
  // Adding keeps the other bits: 0644 becomes 0744.
  fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add, error);
  return outcome_of(error);
}

Result<> sync_to_disk(const Path& path) {
  // Reading is enough for `fsync`, and a folder cannot be opened for writing. O_NONBLOCK keeps a
  // named pipe from holding up the open.
  const FileDescriptor file = open_path(path, O_RDONLY | O_NONBLOCK);
  return outcome_of_call(file && ::fsync(file.get()) == 0);
}

Result<bool> create_folder_if_new(const Path& folder) {
  // `mkdir` tests and creates in one step, so of two callers racing for a name only one gets true.
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return false;
  return fail(last_os_error_text());
}

Result<> rename_path(const Path& from, const Path& to) {
  // A rename cannot cross file systems; `on_same_file_system` tells beforehand.
  return outcome_of_call(std::rename(from.c_str(), to.c_str()) == 0);
}

// Both descriptors must stand at their start, since neither is rewound. All checks come before the
// target is changed. The mask 07777 drops the file type from the mode: 0100755 gives 0755.
Result<> copy_open_file(const FileDescriptor& source, const struct stat& source_status,
                        const FileDescriptor& target) {
  if (!S_ISREG(source_status.st_mode))
    return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
  struct stat target_status {};
  if (::fstat(target.get(), &target_status) != 0) return fail(last_os_error_text());
  // Emptying the target first would lose the content of a file copied onto itself.
  if (target_status.st_dev == source_status.st_dev && target_status.st_ino == source_status.st_ino) {
    return fail(os_error_text(std::make_error_code(std::errc::file_exists)));
  }
  if (!S_ISREG(target_status.st_mode))
    return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
  // ext4 writes a file that was emptied this way out to the disk when it is closed, so a new one is not.
  if ((target_status.st_size > 0 && ::ftruncate(target.get(), 0) != 0) ||
      ::fchmod(target.get(), source_status.st_mode & 07777) != 0) {
    return fail(last_os_error_text());
  }
  EK_TRY(copy_in_kernel(source, target, source_status.st_size));
  // Goes on from where the kernel stopped, or copies all where it cannot.
  return read_chunks(source, [&](std::string_view chunk) { return target.write_all(chunk); });
}

Result<> copy_file_over(const Path& from, const Path& to) {
  // Without O_NONBLOCK, opening a named pipe at `to` would wait for a reader; neither end is ever read or
  // written, as only regular files pass.
  const FileDescriptor source = open_for_reading(from);
  struct stat status {};
  if (!source || ::fstat(source.get(), &status) != 0) return fail(last_os_error_text());
  // Checked before the target is opened, because O_CREAT would otherwise leave an empty file
  // behind for a copy that cannot be made.
  if (!S_ISREG(status.st_mode)) return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
  // There is no O_TRUNC: `copy_open_file` empties the target only once it knows that it is not the
  // source.
  const FileDescriptor target = open_path(to, O_WRONLY | O_CREAT | O_NONBLOCK);
  if (!target) return fail(last_os_error_text());
  return copy_open_file(source, status, target);
}

Result<bool> copy_file_if_new(const Path& from, const Path& to) {
  // Claiming the name first keeps two threads from choosing the same one.
  if (!open_path(to, O_WRONLY | O_CREAT | O_EXCL)) {
    if (errno == EEXIST) return false;
    return fail(last_os_error_text());
  }
  const Result<> copied = copy_file_over(from, to);
  if (copied) return true;
  // The name was claimed above, so the file removed is the one made here. The copy's error is
  // reported, not the removal's.
  std::ignore = remove_file(to);
  return fail(copied.error());
}

Result<> remove_file(const Path& path) {
  return outcome_of_call(::unlink(path.c_str()) == 0 || errno == ENOENT);
}

// `lstat` does not follow links, so a link to a folder is unlinked and its target kept. Entries go
// before their folder, as `rmdir` takes only an empty one. The first failure stops the work, with
// earlier entries already deleted.
Result<> remove_tree(const Path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return outcome_of_call(errno == ENOENT);
  if (!S_ISDIR(status.st_mode)) return remove_file(path);
  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(path));
  for (const Path& entry : entries) EK_TRY(remove_tree(entry));
  return outcome_of_call(::rmdir(path.c_str()) == 0 || errno == ENOENT);
}

bool path_or_link_exists(const Path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

Result<EntryStatus> entry_status(const Path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    // ENOENT passes and yields the default, Missing on file system 0; other errors, such as a
    // denied search of a parent, are returned.
    EK_TRY(outcome_of_call(errno == ENOENT));
    return EntryStatus{};
  }
  // A mode holds exactly one file type, so at most one test matches; pipes, sockets and devices
  // stay Other.
  EntryType type = EntryType::Other;
  if (S_ISLNK(status.st_mode)) type = EntryType::Link;
  if (S_ISDIR(status.st_mode)) type = EntryType::Folder;
  if (S_ISREG(status.st_mode)) type = EntryType::File;
  return EntryStatus{.type = type, .file_system = static_cast<uint64_t>(status.st_dev)};
}

Result<uint64_t> file_system_of(const Path& path) {
  struct stat status {};
  // Unlike `entry_status`, `stat` follows links, and a missing path is an error.
  EK_TRY(outcome_of_call(::stat(path.c_str(), &status) == 0));
  return static_cast<uint64_t>(status.st_dev);
}

Result<> sync_file_system(const Path& path) {
  const FileDescriptor file = open_path(path, O_RDONLY | O_NONBLOCK);
  // `syncfs` accepts any descriptor on the file system, so a folder serves as well as a file.
  return outcome_of_call(file && ::syncfs(file.get()) == 0);
}

}  // namespace emberkeep
