#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

#include "platform/os_error.h"
#include "platform/windows/handle.h"
#include "platform/windows/held_file_wait.h"
#include "platform/windows/open_file_copy.h"
#include "platform/windows/tree_entry_kind.h"
#include "platform/windows/windows_error.h"

// The Windows side of files.h. Every file is opened with all three sharing modes, so that as on Linux a file
// that one thread reads can be replaced or deleted by another.
namespace emberkeep {
namespace {

namespace fs = std::filesystem;
using windows::Handle;
using windows::last_windows_error_text;

constexpr DWORD k_share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Result<> outcome_of_call(bool succeeded) {
  if (!succeeded) return fail(last_windows_error_text());
  return {};
}

Handle open_path(const Path& path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return Handle(::CreateFileW(path.c_str(), access, k_share_all, nullptr, disposition, flags, nullptr));
}

Handle open_for_reading(const Path& path) {
  return open_path(path, GENERIC_READ, OPEN_EXISTING);
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

Result<> write_all(const Handle& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), piece, &written, nullptr))
      return fail(last_windows_error_text());
    bytes.remove_prefix(written);
  }
  return {};
}

Result<> read_chunks(const Handle& file, const ChunkReceiver& receive) {
  if (!file) return fail(last_windows_error_text());
  static constexpr DWORD k_block = 64 * 1024;
  std::string block(k_block, '\0');
  for (;;) {
    DWORD count = 0;
    if (!::ReadFile(file.get(), block.data(), k_block, &count, nullptr)) {
      // The writing end of a pipe closed: its end, as on Linux.
      if (::GetLastError() == ERROR_BROKEN_PIPE) return {};
      return fail(last_windows_error_text());
    }
    if (count == 0) return {};
    EK_TRY(receive({block.data(), count}));
  }
}

Result<std::string> read_to_end(const Handle& file) {
  std::string content;
  if (LARGE_INTEGER size{}; file && ::GetFileSizeEx(file.get(), &size)) {
    content.reserve(static_cast<size_t>(size.QuadPart));
  }
  EK_TRY(read_chunks(file, [&](std::string_view chunk) -> Result<> {
    content += chunk;
    return {};
  }));
  return content;
}

/// Only a file on a disk can be read at an offset; a folder opens but reads nothing.
Result<uint64_t> regular_file_size(const Handle& file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file || !::GetFileInformationByHandle(file.get(), &information))
    return fail(last_windows_error_text());
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
  }
  return (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
}

Result<> truncate_and_write(const Handle& file, std::string_view bytes) {
  if (!file) return fail(last_windows_error_text());
  if (!::SetEndOfFile(file.get())) return fail(last_windows_error_text());
  return write_all(file, bytes);
}

}  // namespace

windows::Handle windows::open_source_file(const Path& path, DWORD flags) {
  Handle file;
  std::ignore = retry_while_held(
      [&] {
        file = open_path(path, GENERIC_READ, OPEN_EXISTING, flags);
        return static_cast<bool>(file);
      },
      [](DWORD error) {
        // Denied, a file is for good; so is a folder opened as a file.
        return error == ERROR_SHARING_VIOLATION;
      });
  return file;
}

Result<> windows::copy_open_file(const Handle& source, const Path& to) {
  EK_TRY(regular_file_size(source));
  const Handle target = open_path(to, GENERIC_WRITE | GENERIC_READ, OPEN_ALWAYS);
  BY_HANDLE_FILE_INFORMATION source_information{};
  BY_HANDLE_FILE_INFORMATION target_information{};
  if (!target || !::GetFileInformationByHandle(source.get(), &source_information) ||
      !::GetFileInformationByHandle(target.get(), &target_information)) {
    return fail(last_windows_error_text());
  }
  // Emptying the target first would lose the content of a file copied onto itself.
  if (same_file(source_information, target_information)) {
    return fail(os_error_text(std::make_error_code(std::errc::file_exists)));
  }
  if (!::SetEndOfFile(target.get())) return fail(last_windows_error_text());
  return read_chunks(source, [&](std::string_view chunk) { return write_all(target, chunk); });
}

bool path_or_link_exists(const Path& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result<EntryStatus> entry_status(const Path& path) {
  const Handle entry = open_path(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (!entry && is_missing(::GetLastError())) return EntryStatus{};
  FILE_ATTRIBUTE_TAG_INFO tag{};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!entry || !::GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
      !::GetFileInformationByHandle(entry.get(), &information)) {
    return fail(last_windows_error_text());
  }
  const EntryShape shape{.attributes = tag.FileAttributes,
                         .reparse_tag = tag.ReparseTag,
                         .on_disk = ::GetFileType(entry.get()) == FILE_TYPE_DISK};
  EntryType type = (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::Folder : EntryType::File;
  if (const std::optional<LeftOutKind> kind = left_out_kind(shape)) {
    type = *kind == LeftOutKind::Link ? EntryType::Link : EntryType::Other;
  }
  return EntryStatus{.type = type, .file_system = information.dwVolumeSerialNumber};
}

Result<uint64_t> file_system_of(const Path& path) {
  const Handle entry = open_path(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!entry || !::GetFileInformationByHandle(entry.get(), &information))
    return fail(last_windows_error_text());
  return information.dwVolumeSerialNumber;
}

std::optional<uint64_t> file_size_bytes(const Path& path) {
  Result<uint64_t> size = read_file_size(path);
  return size ? std::optional(*size) : std::nullopt;
}

Result<uint64_t> read_file_size(const Path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    return fail(last_windows_error_text());
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    return fail(os_error_text(std::make_error_code(std::errc::is_a_directory)));
  }
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

Result<std::string> read_file(const Path& path) {
  return read_to_end(open_for_reading(path));
}

Result<std::string> read_file_end(const Path& path, size_t size) {
  const Handle file = open_for_reading(path);
  // Windows refuses a position before the start, so a shorter file is read from its start.
  if (LARGE_INTEGER length{};
      file && ::GetFileSizeEx(file.get(), &length) && static_cast<uint64_t>(length.QuadPart) > size) {
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<LONGLONG>(size);
    ::SetFilePointerEx(file.get(), back, nullptr, FILE_END);
  }
  return read_to_end(file);
}

Result<std::optional<std::string>> read_file_if_present(const Path& path) {
  const Handle file = open_for_reading(path);
  if (!file && is_missing(::GetLastError())) return std::nullopt;
  EK_TRY_ASSIGN(std::string content, read_to_end(file));
  return content;
}

Result<> read_file_in_chunks(const Path& path, const ChunkReceiver& receive) {
  return read_chunks(open_for_reading(path), receive);
}

Result<> read_file_backwards(const Path& path, const BackwardReceiver& receive) {
  const Handle file = open_path(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  EK_TRY_ASSIGN(const uint64_t size, regular_file_size(file));

  constexpr uint64_t k_block_bytes = 64 * 1024;
  std::string block;
  for (uint64_t end = size; end > 0;) {
    const uint64_t start = end > k_block_bytes ? end - k_block_bytes : 0;
    block.resize(static_cast<size_t>(end - start));
    size_t filled = 0;
    while (filled < block.size()) {
      OVERLAPPED at{};
      const uint64_t offset = start + filled;
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD count = 0;
      if (!::ReadFile(file.get(), block.data() + filled, static_cast<DWORD>(block.size() - filled), &count,
                      &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        return fail(last_windows_error_text());
      }
      // The file was cut short meanwhile.
      if (count == 0) break;
      filled += count;
    }
    block.resize(filled);
    if (!receive(block)) return {};
    end = start;
  }
  return {};
}

Result<> write_file(const Path& path, std::string_view bytes) {
  return truncate_and_write(open_path(path, GENERIC_WRITE, OPEN_ALWAYS), bytes);
}

Result<> write_file_like(const Path& path, std::string_view bytes, const Path& /*model*/) {
  // A Windows file's access comes from its folder, not from a model file.
  return write_file(path, bytes);
}

Result<> append_to_file(const Path& path, std::string_view bytes) {
  // With only the right to append, every write goes to the end in one step, whoever else appends.
  const Handle file = open_path(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
  if (!file) return fail(last_windows_error_text());
  return write_all(file, bytes);
}

Result<> make_executable(const Path& path) {
  // Windows runs a file by its name's ending; there is nothing to set, but the file must be there.
  return outcome_of_call(::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
}

Result<> sync_to_disk(const Path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return fail(last_windows_error_text());
  // NTFS writes a folder's names through its journal, and Windows cannot flush a folder.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  const Handle file = open_path(path, GENERIC_WRITE, OPEN_EXISTING);
  return outcome_of_call(file && ::FlushFileBuffers(file.get()));
}

Result<> sync_file_system(const Path& path) {
  // Flushing a whole volume takes an administrator; each file written is flushed by itself instead.
  return outcome_of_call(::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
}

Result<bool> create_folder_if_new(const Path& folder) {
  if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return false;
  return fail(last_windows_error_text());
}

Result<> rename_path(const Path& from, const Path& to) {
  // Write-through: the call returns once the move is on the disk. Windows refuses to move a file, or a folder
  // with a file inside, that some handle holds open, and to replace a file so held, even by a handle that
  // shares deletion, as a reader's or a virus scanner's does for a moment: the move is tried again for up to
  // a second, unless the target is a folder, which no retry makes replaceable.
  const bool moved = windows::retry_while_held(
      [&] {
        return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      },
      [&](DWORD /*error*/) {
        const DWORD target = ::GetFileAttributesW(to.c_str());
        return target == INVALID_FILE_ATTRIBUTES || (target & FILE_ATTRIBUTE_DIRECTORY) == 0;
      });
  return outcome_of_call(moved);
}

Result<> copy_file_over(const Path& from, const Path& to) {
  return windows::copy_open_file(windows::open_source_file(from), to);
}

Result<bool> copy_file_if_new(const Path& from, const Path& to) {
  // Claiming the name first keeps two threads from choosing the same one.
  if (!open_path(to, GENERIC_WRITE, CREATE_NEW)) {
    if (::GetLastError() == ERROR_FILE_EXISTS) return false;
    return fail(last_windows_error_text());
  }
  const Result<> copied = copy_file_over(from, to);
  if (copied) return true;
  std::ignore = remove_file(to);
  return fail(copied.error());
}

Result<> remove_file(const Path& path) {
  if (::DeleteFileW(path.c_str())) return {};
  DWORD error = ::GetLastError();
  if (is_missing(error)) return {};
  // Unlike Linux, Windows keeps a read-only file from being deleted.
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) &&
        ::DeleteFileW(path.c_str())) {
      return {};
    }
    ::SetLastError(error);
  }
  return fail(last_windows_error_text());
}

Result<> remove_tree(const Path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return outcome_of_call(is_missing(::GetLastError()));
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return remove_file(path);
  // A link to a folder (a junction or a symbolic link) goes by itself; what it leads to stays.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(path));
    for (const Path& entry : entries) EK_TRY(remove_tree(entry));
  }
  return outcome_of_call(::RemoveDirectoryW(path.c_str()) || is_missing(::GetLastError()));
}

}  // namespace emberkeep
