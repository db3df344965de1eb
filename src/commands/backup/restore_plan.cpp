/*
 * Decides what a restore will do without changing any file. The folder that a backup lies in gives
 * its kind, and the kind, together with the backup's name or contents, selects the function that
 * lists the steps. Some problems end the planning with an error; others become a `Fail` step,
 * which surfaces when the restore runs it. `plan_restore` finally derives the item names from the
 * steps, so that the journal covers whatever the steps touch.
 */
#include "commands/backup/restore_plan.h"

#include <algorithm>
#include <array>
#include <set>

#include "commands/backup/level_name.h"
#include "commands/models/json_reader.h"
#include "commands/models/utf8.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

using Action = RestoreStep::Action;

// A full restore treats this list as complete: one of these files that the backup lacks is removed
// from the server.
constexpr std::array k_full_files{"server.jar", "server.properties", "eula.txt", "runtime.json", "core.json"};

bool is_import_backup(const Path& backup) {
  return backup.parent_path().filename() == "worlds" && backup.filename().string().starts_with("import-");
}

/// "<anything>-install-transaction", also with the "_2"... of a taken name.
bool is_install_snapshot(const Path& backup) {
  if (backup.parent_path().filename() != "mods") return false;
  const std::string file_name = backup.filename().string();
  std::string_view name = file_name;
  // A number after the last '_' is cut off before the ending is compared:
  // "a-install-transaction_2" becomes "a-install-transaction" and matches. With "_x" or a bare "_"
  // at the end the name stays whole and does not match.
  if (const size_t mark = name.rfind('_'); mark != std::string_view::npos && mark + 1 < name.size() &&
                                           name.find_first_not_of("0123456789", mark + 1) == name.npos) {
    name = name.substr(0, mark);
  }
  return name.ends_with("-install-transaction");
}

bool is_safety_copy(const Path& backup) {
  return backup.parent_path().filename() == "pre-restore";
}

// The source is not tested here. If it is no folder, `replace_folder_from_backup` fails when the
// step runs.
RestoreStep replace_folder(const Path& source, std::string item) {
  return {.action = Action::ReplaceFolder, .item = std::move(item), .source = source};
}

/// The item becomes the backup's file or folder of that name, or goes when the backup has neither.
RestoreStep replace_or_remove(const Path& backup, std::string item, bool as_folder) {
  const Path source = backup / path_from_utf8(item);
  // The type must fit as well: a plain file called "mods" in the backup counts as absent, and the
  // server's `mods` is removed.
  if (as_folder ? is_folder(source) : is_file(source)) {
    return {
        .action = as_folder ? Action::ReplaceFolder : Action::ReplaceFile, .item = item, .source = source};
  }
  return {.action = Action::Remove, .item = std::move(item)};
}

// Loose files are ignored. The sorting makes the steps independent of the order in which the
// folder is listed.
Result<std::vector<std::string>> sub_folder_names(const Path& backup) {
  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(backup));
  std::vector<std::string> names;
  for (const Path& entry : entries) {
    if (is_folder(entry)) names.push_back(entry.filename().string());
  }
  std::ranges::sort(names);
  return names;
}

// The folder names come from the backup, not from the current `level-name`, so the worlds return
// under the names they had when the import replaced them.
Result<std::vector<RestoreStep>> import_steps(const Path& backup) {
  EK_TRY_ASSIGN(const std::vector<std::string> names, sub_folder_names(backup));
  if (names.empty()) return fail("복원할 월드 폴더가 백업 안에 없습니다.");
  std::vector<RestoreStep> steps;
  for (const std::string& name : names) {
    if (!is_valid_utf8(name)) return fail("백업 월드 이름을 읽을 수 없습니다.");
    EK_TRY(safe_file_name(name, "월드 폴더"));
    // A world import keeps only world folders; anything else would replace the server's own folders,
    // `backups` with this very backup among them.
    if (is_server_own_folder_name(name)) {
      return fail("가져오기 백업에 월드가 아닌 " + name + " 폴더가 있어 복원하지 않았습니다.");
    }
    steps.push_back(replace_folder(backup / path_from_utf8(name), name));
  }
  return steps;
}

// Handles two layouts. With the level name "world", a backup that holds a folder `world` is taken
// as a set, and its `world`, `world_nether` and `world_the_end` are restored where present.
// Without that folder the backup itself is the overworld, giving one step that replaces `world`.
Result<std::vector<RestoreStep>> world_steps(const Path& server_folder, const Path& backup) {
  EK_TRY_ASSIGN(const std::string level_name, read_world_level_name(server_folder));
  if (!is_folder(backup / path_from_utf8(level_name))) return std::vector{replace_folder(backup, level_name)};
  std::vector<RestoreStep> steps;
  for (const std::string& name : world_folder_names(level_name)) {
    const Path source = backup / path_from_utf8(name);
    // A dimension that the backup lacks gets no step and stays on the server, unlike in
    // `full_steps`, where it is removed.
    if (is_folder(source)) steps.push_back(replace_folder(source, name));
  }
  return steps;
}

Result<std::vector<RestoreStep>> full_steps(const Path& backup) {
  // The worlds are those the backup was made with: of its server.properties, or "world" without one. The
  // restored server.properties decides which world the server uses afterwards.
  EK_TRY_ASSIGN(const std::string level_name, read_world_level_name(backup));
  std::vector<RestoreStep> steps;
  for (const char* file : k_full_files) steps.push_back(replace_or_remove(backup, file, false));
  // With the level name "world" this makes five folders, and with the five files above ten steps,
  // each a replacement or a removal.
  std::vector<std::string> folders = {"mods", "plugins"};
  for (const std::string& world : world_folder_names(level_name)) folders.push_back(world);
  for (const std::string& folder : folders) steps.push_back(replace_or_remove(backup, folder, true));
  return steps;
}

Result<std::vector<RestoreStep>> safety_copy_steps(const Path& backup) {
  const Result<std::string> text = read_text_file(backup / "restore-manifest.json");
  Result<std::vector<std::string>> names = text ? read_json_text<std::vector<std::string>>(*text)
                                                : Result<std::vector<std::string>>(fail(text.error()));
  // Without the manifest there is no telling which items the copy should hold, so planning stops
  // instead of restoring what happens to be there.
  if (!names) return fail("안전 백업의 restore-manifest.json을 읽지 못했습니다: " + names.error());
  std::vector<RestoreStep> steps;
  for (const std::string& name : *names) {
    EK_TRY(safe_file_name(name, "복원 대상"));
    // `backups` contains the very copy being read; moving it aside would take the sources away
    // from the steps.
    if (name == "backups") return fail("복원 대상 이름이 안전하지 않습니다.");
    const Path source = backup / path_from_utf8(name);
    if (is_folder(source)) {
      steps.push_back(replace_folder(source, name));
    } else if (is_file(source)) {
      steps.push_back({.action = Action::ReplaceFile, .item = name, .source = source});
    } else {
      // The manifest promises this item, so its absence is an error and not a reason to remove the
      // server's own.
      steps.push_back(
          {.action = Action::Fail, .item = name, .error = "안전 백업에 복원할 항목이 없습니다: " + name});
    }
  }
  return steps;
}

Result<std::vector<RestoreStep>> steps_for(const Path& server_folder, const Path& backup, BackupKind kind) {
  switch (kind) {
    case BackupKind::Jar: {
      // A JAR backup is either the file itself or a folder with `server.jar` in it.
      const Path source = is_file(backup) ? backup : backup / "server.jar";
      if (!is_file(source)) {
        return std::vector<RestoreStep>{{.action = Action::Fail,
                                         .item = "server.jar",
                                         .error = "선택한 JAR 백업에 server.jar 파일이 없습니다."}};
      }
      return std::vector<RestoreStep>{
          {.action = Action::ReplaceFile, .item = "server.jar", .source = source}};
    }
    case BackupKind::Mods:
      // A snapshot keeps `modpack-lock.json` beside a `mods` folder, and what it lacks is removed
      // from the server. Any other mods backup is itself the content of `mods`.
      if (is_install_snapshot(backup)) {
        return std::vector{replace_or_remove(backup, "modpack-lock.json", false),
                           replace_or_remove(backup, "mods", true)};
      }
      return std::vector{replace_folder(backup, "mods")};
    case BackupKind::Plugins:
      return std::vector{replace_folder(backup, "plugins")};
    case BackupKind::World:
      return is_import_backup(backup) ? import_steps(backup) : world_steps(server_folder, backup);
    case BackupKind::Full:
      return is_safety_copy(backup) ? safety_copy_steps(backup) : full_steps(backup);
  }
  return std::vector<RestoreStep>();
}

}  // namespace

// The parent folder decides before the file type does: a ".jar" file directly in `mods` is a mods
// backup, and the extension counts only in a folder of another name.
Result<BackupKind> detect_backup_kind(const Path& backup) {
  const std::string parent = backup.parent_path().filename().string();
  if (parent == "jars") return BackupKind::Jar;
  if (parent == "mods") return BackupKind::Mods;
  if (parent == "plugins") return BackupKind::Plugins;
  if (parent == "worlds") return BackupKind::World;
  if (parent == "full" || parent == "pre-restore") return BackupKind::Full;
  if (is_file(backup) && backup.extension() == ".jar") return BackupKind::Jar;
  return fail("백업 종류를 판별할 수 없습니다.");
}

Result<RestorePlan> plan_restore(const Path& server_folder, const Path& backup, BackupKind kind) {
  RestorePlan plan;
  EK_TRY_ASSIGN(plan.steps, steps_for(server_folder, backup, kind));
  // The set sorts the names and drops repeats, so steps on `server.jar` and `mods` give the items
  // `mods`, `server.jar`. The steps keep their own order.
  std::set<std::string> items;
  for (const RestoreStep& step : plan.steps) items.insert(step.item);
  plan.items.assign(items.begin(), items.end());
  return plan;
}

}  // namespace emberkeep
