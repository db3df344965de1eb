#include "platform/tree_copy.h"

#include <windows.h>

#include <optional>
#include <string>
#include <system_error>

#include "platform/os_error.h"
#include "platform/windows/handle.h"
#include "platform/windows/held_file_wait.h"
#include "platform/windows/open_file_copy.h"
#include "platform/windows/tree_entry_kind.h"
#include "platform/windows/windows_error.h"

// The Windows side of tree_copy.h. Making a link takes a privilege that a player's account seldom has, so a
// link or a junction below the source is left out, never followed. Each folder being walked is held open
// without sharing deletion, so that none can be renamed away and replaced by a junction meanwhile; each entry
// is opened as itself, not as what it may lead to, and judged by what the opened handle shows.
namespace emberkeep {
namespace {

using windows::Handle;
using windows::last_windows_error_text;
using windows::same_file;

struct Walk {
  /// The destination's own folder, which a destination inside the source would show again.
  BY_HANDLE_FILE_INFORMATION destination;
  std::vector<LeftOutEntry> left_out;
};

std::unexpected<std::string> failure() {
  return fail(last_windows_error_text());
}

/// The entry itself, a link not followed, held so that it cannot be moved or deleted meanwhile; waits a
/// moment for a handle that holds it without sharing reading.
Handle open_entry(const Path& path) {
  constexpr DWORD k_flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
  Handle entry;
  std::ignore = windows::retry_while_held(
      [&] {
        entry = Handle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, k_flags, nullptr));
        return static_cast<bool>(entry);
      },
      [](DWORD error) { return error == ERROR_SHARING_VIOLATION; });
  return entry;
}

Result<EntryShape> shape_of(const Handle& entry) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag)) return failure();
  return EntryShape{.attributes = tag.FileAttributes,
                    .reparse_tag = tag.ReparseTag,
                    .on_disk = ::GetFileType(entry.get()) == FILE_TYPE_DISK};
}

Result<std::vector<Path>> entries_of(const Path& folder) {
  std::vector<Path> entries;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return failure();
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back(folder / found.cFileName);
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    ::SetLastError(error);
    return failure();
  }
  return entries;
}

Result<> make_folder(const Path& target) {
  if (::CreateDirectoryW(target.c_str(), nullptr)) return {};
  if (::GetLastError() != ERROR_ALREADY_EXISTS) return failure();
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failure();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return fail(os_error_text(std::make_error_code(std::errc::file_exists)));
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {};
  // A link there would lead the copy out of the destination: it goes, and what it leads to stays.
  if (!::RemoveDirectoryW(target.c_str()) || !::CreateDirectoryW(target.c_str(), nullptr)) return failure();
  return {};
}

/// Clears a link where a file is to be copied, so that the copy is not written through it.
Result<> remove_link_at(const Path& target) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {};
  const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(target.c_str())
                                                               : ::DeleteFileW(target.c_str());
  if (!removed) return failure();
  return {};
}

Result<> copy_folder(const Path& source, const Path& destination, Walk& walk);

Result<> copy_entry(const Path& source, const Path& target, Walk& walk) {
  const Handle entry = open_entry(source);
  if (!entry) return failure();
  EK_TRY_ASSIGN(const EntryShape shape, shape_of(entry));
  if (const std::optional<LeftOutKind> kind = left_out_kind(shape)) {
    walk.left_out.push_back({source, *kind});
    return {};
  }
  if (shape.attributes & FILE_ATTRIBUTE_DIRECTORY) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(entry.get(), &information)) return failure();
    if (same_file(information, walk.destination)) return {};
    // `entry` stays open until the folder is copied.
    return copy_folder(source, target, walk);
  }
  EK_TRY(remove_link_at(target));
  if ((shape.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return windows::copy_open_file(entry, target);
  // A file whose data its reparse point keeps elsewhere (a cloud file) is read through the reparse point,
  // which fetches the data, as any program reading it would. `entry` keeps it from being renamed away.
  return windows::copy_open_file(windows::open_source_file(source), target);
}

Result<> copy_folder(const Path& source, const Path& destination, Walk& walk) {
  EK_TRY(make_folder(destination));
  EK_TRY_ASSIGN(const std::vector<Path> entries, entries_of(source));
  for (const Path& entry : entries) EK_TRY(copy_entry(entry, destination / entry.filename(), walk));
  return {};
}

}  // namespace

Result<std::vector<LeftOutEntry>> copy_tree(const Path& source, const Path& destination) {
  // The source itself is followed.
  if (::GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) return std::vector<LeftOutEntry>();
  EK_TRY(create_folders(destination));
  Walk walk;
  const Handle held_destination(::CreateFileW(destination.c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!held_destination || !::GetFileInformationByHandle(held_destination.get(), &walk.destination)) {
    return failure();
  }
  // Held, as every folder below it will be.
  const Handle folder(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!folder || !::GetFileInformationByHandle(folder.get(), &information)) return failure();
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return fail(os_error_text(std::make_error_code(std::errc::not_a_directory)));
  }
  if (same_file(information, walk.destination)) return std::vector<LeftOutEntry>();
  EK_TRY(copy_folder(source, destination, walk));
  return std::move(walk.left_out);
}

}  // namespace emberkeep
