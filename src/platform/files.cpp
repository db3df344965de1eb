#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_descriptor.h"
#include "platform/os_error.h"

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

FileDescriptor open_path(const Path& path, int flags) {
  return FileDescriptor(::open(path.c_str(), flags | O_CLOEXEC, 0666));
}

Result<> read_chunks(const FileDescriptor& file, const ChunkReceiver& receive) {
  if (!file) return fail(last_os_error_text());
  char block[64 * 1024];
  while (const ssize_t count = ::read(file.get(), block, sizeof block)) {
    if (count > 0) {
      EK_TRY(receive({block, static_cast<size_t>(count)}));
    } else if (errno != EINTR) {
      return fail(last_os_error_text());
    }
  }
  return {};
}

Result<std::string> read_to_end(const FileDescriptor& file) {
  std::string content;
  if (struct stat status{}; file && ::fstat(file.get(), &status) == 0)
    content.reserve(static_cast<size_t>(status.st_size));
  EK_TRY(read_chunks(file, [&](std::string_view chunk) -> Result<> {
    content += chunk;
    return {};
  }));
  return content;
}

}  // namespace

bool path_exists(const Path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool is_file(const Path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool is_folder(const Path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

bool is_link(const Path& path) {
  std::error_code ignored;
  return fs::is_symlink(path, ignored);
}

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

std::optional<std::chrono::system_clock::time_point> modified_time(const Path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  return error ? std::nullopt : std::optional(std::chrono::file_clock::to_sys(time));
}

Result<Path> canonical_path(const Path& path) {
  std::error_code error;
  Path resolved = fs::canonical(path, error);
  EK_TRY(outcome_of(error));
  return resolved;
}

Result<std::vector<Path>> list_folder(const Path& folder) {
  std::vector<Path> entries;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::end(entry);
       entry.increment(error)) {
    entries.push_back(entry->path());
  }
  EK_TRY(outcome_of(error));
  return entries;
}

Result<std::string> read_file(const Path& path) {
  return read_to_end(open_path(path, O_RDONLY));
}

Result<std::string> read_file_end(const Path& path, size_t size) {
  const FileDescriptor file = open_path(path, O_RDONLY);
  // For a shorter file this fails and leaves the position at the start.
  if (file) ::lseek(file.get(), -static_cast<off_t>(size), SEEK_END);
  return read_to_end(file);
}

Result<std::optional<std::string>> read_file_if_present(const Path& path) {
  const FileDescriptor file = open_path(path, O_RDONLY);
  if (!file && errno == ENOENT) return std::nullopt;
  EK_TRY_ASSIGN(std::string content, read_to_end(file));
  return content;
}

Result<> read_file_in_chunks(const Path& path, const ChunkReceiver& receive) {
  return read_chunks(open_path(path, O_RDONLY), receive);
}

Result<> write_file(const Path& path, std::string_view bytes) {
  const FileDescriptor file = open_path(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file) return fail(last_os_error_text());
  return file.write_all(bytes);
}

Result<> write_file_like(const Path& path, std::string_view bytes, const Path& model) {
  const FileDescriptor file = open_path(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file) return fail(last_os_error_text());
  std::error_code ignored;  // some file systems have no permissions
  if (const auto status = fs::status(model, ignored); fs::is_regular_file(status)) {
    fs::permissions(path, status.permissions(), ignored);
  }
  return file.write_all(bytes);
}

Result<> append_to_file(const Path& path, std::string_view bytes) {
  const FileDescriptor file = open_path(path, O_WRONLY | O_CREAT | O_APPEND);
  if (!file) return fail(last_os_error_text());
  return file.write_all(bytes);
}

Result<> make_executable(const Path& path) {
  std::error_code error;
  fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add, error);
  return outcome_of(error);
}

Result<> sync_to_disk(const Path& path) {
  const FileDescriptor file = open_path(path, O_RDONLY);
  return outcome_of_call(file && ::fsync(file.get()) == 0);
}

Result<> create_folders(const Path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return outcome_of(error);
}

Result<bool> create_folder_if_new(const Path& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return false;
  return fail(last_os_error_text());
}

Result<> rename_path(const Path& from, const Path& to) {
  return outcome_of_call(std::rename(from.c_str(), to.c_str()) == 0);
}

Result<> copy_file_over(const Path& from, const Path& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  return outcome_of(error);
}

Result<bool> copy_file_if_new(const Path& from, const Path& to) {
  // Claiming the name first keeps two threads from choosing the same one.
  if (!open_path(to, O_WRONLY | O_CREAT | O_EXCL)) {
    if (errno == EEXIST) return false;
    return fail(last_os_error_text());
  }
  const Result<> copied = copy_file_over(from, to);
  if (copied) return true;
  std::ignore = remove_file(to);
  return fail(copied.error());
}

Result<> remove_file(const Path& path) {
  return outcome_of_call(::unlink(path.c_str()) == 0 || errno == ENOENT);
}

Result<> remove_tree(const Path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  return outcome_of(error);
}

}  // namespace emberkeep
