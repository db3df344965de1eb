#include "platform/tree_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/file_descriptor.h"
#include "platform/open_file_copy.h"
#include "platform/os_error.h"

// Every entry below the source is reached through the descriptor of its folder, and examined without
// following a link, so that no step of the walk can leave the tree, whatever is renamed meanwhile.
namespace emberkeep {
namespace {

constexpr int k_folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int k_file_flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

struct Walk {
  /// The destination's own folder, which a destination inside the source would show again.
  dev_t destination_device;
  ino_t destination_inode;
  std::vector<LeftOutEntry> left_out;
};

std::unexpected<std::string> failure() {
  return fail(last_os_error_text());
}

Result<std::vector<std::string>> entry_names(const FileDescriptor& folder) {
  // The listing gets a descriptor of its own, which closedir closes.
  DIR* listing = ::fdopendir(::dup(folder.get()));
  if (listing == nullptr) return failure();
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(listing);
  if (error != 0) return fail(os_error_text(std::error_code(error, std::generic_category())));
  return names;
}

/// Clears the way for a new entry at `target`: a link or a file there goes, a folder stays (and makes the
/// caller fail).
Result<> remove_unless_folder(const Path& target) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT ? Result<>() : failure();
  if (S_ISDIR(status.st_mode)) return {};
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) return failure();
  return {};
}

Result<> copy_link(const FileDescriptor& folder, const std::string& name, const Path& target) {
  std::string destination(256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(folder.get(), name.c_str(), destination.data(), destination.size());
    if (length < 0) return failure();
    if (static_cast<size_t>(length) < destination.size()) {
      destination.resize(static_cast<size_t>(length));
      break;
    }
    destination.resize(destination.size() * 2);
  }
  EK_TRY(remove_unless_folder(target));
  if (::symlink(destination.c_str(), target.c_str()) != 0) return failure();
  return {};
}

Result<> copy_regular(const FileDescriptor& source, const struct stat& status, const Path& target) {
  constexpr int k_flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  FileDescriptor copy(::open(target.c_str(), k_flags, 0600));
  // Something other than a file there, a link included, is replaced; a folder makes the copy fail.
  if (!copy && (errno == ELOOP || errno == ENXIO)) {
    EK_TRY(remove_unless_folder(target));
    copy = FileDescriptor(::open(target.c_str(), k_flags, 0600));
  }
  if (!copy) return failure();
  struct stat target_status {};
  if (::fstat(copy.get(), &target_status) != 0) return failure();
  if (!S_ISREG(target_status.st_mode)) {
    copy.close();
    EK_TRY(remove_unless_folder(target));
    copy = FileDescriptor(::open(target.c_str(), k_flags, 0600));
    if (!copy) return failure();
  }
  return copy_open_file(source, status, copy);
}

std::optional<LeftOutKind> special_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return LeftOutKind::Pipe;
  if (S_ISSOCK(mode)) return LeftOutKind::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return LeftOutKind::Device;
  return std::nullopt;
}

Result<> make_folder(const Path& target) {
  if (::mkdir(target.c_str(), 0777) == 0) return {};
  if (errno != EEXIST) return failure();
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) return failure();
  if (S_ISDIR(status.st_mode)) return {};
  // A link there would lead the copy out of the destination.
  if (!S_ISLNK(status.st_mode)) return fail(os_error_text(std::make_error_code(std::errc::file_exists)));
  EK_TRY(remove_unless_folder(target));
  if (::mkdir(target.c_str(), 0777) != 0) return failure();
  return {};
}

Result<> copy_folder(const FileDescriptor& folder, const Path& source, const Path& destination, Walk& walk);

/// An entry that changes its kind between being examined and being opened is examined again, a few times.
Result<> copy_entry(const FileDescriptor& folder, const std::string& name, const Path& source,
                    const Path& target, Walk& walk, int looks_left = 3) {
  struct stat status {};
  if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return failure();
  if (S_ISLNK(status.st_mode)) return copy_link(folder, name, target);
  if (const std::optional<LeftOutKind> kind = special_kind(status.st_mode)) {
    walk.left_out.push_back({source, *kind});
    return {};
  }

  const bool is_folder = S_ISDIR(status.st_mode);
  const FileDescriptor entry(::openat(folder.get(), name.c_str(), is_folder ? k_folder_flags : k_file_flags));
  // Replaced by a link, or by something else, since it was examined: the entry is taken as it is now.
  const bool changed = !entry && (errno == ELOOP || errno == ENOTDIR);
  if (changed && looks_left > 0) return copy_entry(folder, name, source, target, walk, looks_left - 1);
  if (!entry || ::fstat(entry.get(), &status) != 0) return failure();
  if (const std::optional<LeftOutKind> kind = special_kind(status.st_mode)) {
    walk.left_out.push_back({source, *kind});
    return {};
  }
  if (S_ISDIR(status.st_mode) != is_folder) {
    if (looks_left == 0)
      return fail(os_error_text(std::make_error_code(std::errc::resource_unavailable_try_again)));
    return copy_entry(folder, name, source, target, walk, looks_left - 1);
  }
  if (is_folder) {
    if (status.st_dev == walk.destination_device && status.st_ino == walk.destination_inode) return {};
    return copy_folder(entry, source, target, walk);
  }
  return copy_regular(entry, status, target);
}

Result<> copy_folder(const FileDescriptor& folder, const Path& source, const Path& destination, Walk& walk) {
  EK_TRY(make_folder(destination));
  EK_TRY_ASSIGN(const std::vector<std::string> names, entry_names(folder));
  for (const std::string& name : names) {
    EK_TRY(copy_entry(folder, name, source / name, destination / name, walk));
  }
  return {};
}

}  // namespace

Result<std::vector<LeftOutEntry>> copy_tree(const Path& source, const Path& destination) {
  struct stat status {};
  if (::stat(source.c_str(), &status) != 0) return std::vector<LeftOutEntry>();
  EK_TRY(create_folders(destination));
  struct stat destination_status {};
  if (::stat(destination.c_str(), &destination_status) != 0) return failure();

  // The source itself is followed; only a folder can be listed.
  const FileDescriptor folder(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!folder) return failure();
  Walk walk{destination_status.st_dev, destination_status.st_ino, {}};
  if (::fstat(folder.get(), &status) != 0) return failure();
  if (status.st_dev == walk.destination_device && status.st_ino == walk.destination_inode) {
    return std::vector<LeftOutEntry>();
  }
  EK_TRY(copy_folder(folder, source, destination, walk));
  return std::move(walk.left_out);
}

}  // namespace emberkeep
