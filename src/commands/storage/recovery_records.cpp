/*
 * Checks that a change's record and its hidden folder really lie in the server folder before they
 * are used, and reads the record within a size limit. `check_own_entry` walks from the server
 * folder down to the path and looks at each entry on the way, since a link in the middle would
 * lead elsewhere just as one at the end would. `check_type` turns a mismatch into the reason that
 * the user sees.
 */
#include "commands/storage/recovery_records.h"

#include <iterator>

#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// Why an entry that is there is not taken for one of `type`, or nothing when it is.
Result<> check_type(const EntryStatus& status, EntryType type, const Path& path) {
  if (status.type == type) return {};
  const std::string where = utf8_of_path(path);
  if (status.type == EntryType::Missing) return fail("없습니다: " + where);
  if (status.type == EntryType::Link) return fail("링크입니다: " + where);
  if (type == EntryType::Folder) return fail("폴더가 아닙니다: " + where);
  return fail("일반 파일이 아닙니다: " + where);
}

}  // namespace

Result<> check_own_entry(const Path& server_folder, const Path& path, EntryType type, bool may_be_missing,
                         BackupsFolder backups_folder) {
  // Compares by path parts, not by text: from "/s/one", the path "/s/one2/x" gives "../one2/x" and
  // is refused. The server folder itself gives "." and is refused too.
  const Path relative = path.lexically_normal().lexically_relative(server_folder.lexically_normal());
  if (relative.empty() || relative == "." || *relative.begin() == "..") {
    return fail("서버 폴더 밖에 있습니다: " + utf8_of_path(path));
  }
  // The server folder's, or below a `backups` taken on any disk, that of `backups`.
  EK_TRY_ASSIGN(uint64_t own_file_system, file_system_of(server_folder));
  Path at = server_folder;
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    at /= *part;
    const bool last = std::next(part) == relative.end();
    EK_TRY_ASSIGN(EntryStatus status, entry_status(at));
    // Holds just for a `backups` directly in the server folder. Its status is replaced by that of
    // a plain folder, and its file system becomes the one that the deeper entries are compared
    // with.
    if (backups_folder == BackupsFolder::AnyDisk && part == relative.begin() && *part == "backups" &&
        is_folder(at)) {
      EK_TRY_ASSIGN(own_file_system, file_system_of(at));
      status = {.type = EntryType::Folder, .file_system = own_file_system};
    }
    // Nothing is there to act on.
    if (may_be_missing && status.type == EntryType::Missing) return {};
    EK_TRY(check_type(status, last ? type : EntryType::Folder, at));
    if (status.file_system != own_file_system) {
      return fail("서버 폴더와 다른 파일 시스템에 있습니다: " + utf8_of_path(at));
    }
  }
  return {};
}

Result<> check_change_files(const Path& server_folder, const Path& record_file, const Path& hidden) {
  // The record must exist, while the hidden folder may be missing.
  EK_TRY(check_own_entry(server_folder, record_file, EntryType::File));
  if (hidden.empty()) return {};
  return check_own_entry(server_folder, hidden, EntryType::Folder, true);
}

Result<std::string> read_record_file(const Path& path) {
  EK_TRY_ASSIGN(const EntryStatus status, entry_status(path));
  // Checked before the file is opened, because opening a named pipe can block until a writer
  // comes.
  EK_TRY(check_type(status, EntryType::File, path));
  std::string text;
  EK_TRY(read_file_in_chunks(path, [&](std::string_view chunk) -> Result<> {
    // `text` never exceeds the limit, so the subtraction cannot wrap. With 60000 of the 65536
    // bytes held, a chunk of 8192 is refused, as only 5536 more fit.
    if (chunk.size() > k_max_record_bytes - text.size()) {
      return fail("기록 파일이 " + std::to_string(k_max_record_bytes / 1024) +
                  " KiB보다 큽니다: " + utf8_of_path(path));
    }
    text += chunk;
    return {};
  }));
  return text;
}

}  // namespace emberkeep
