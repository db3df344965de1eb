/*
 * Inspects a world folder that the user picks and swaps it in for the world of a stopped server.
 * `import_world` runs its checks first, then copies the new world into a staging folder inside the
 * server folder, so that the old world stays untouched during the long copy. A journal is written
 * next, the old folders are moved aside, and the staged ones are renamed into their places. Until
 * the journal exists, a failure needs only the staging folder removed; after that, `undo_change`
 * brings the old world back. The three-element arrays share one order: overworld, nether, end.
 */
#include "commands/backup/world_import.h"

#include "commands/backup/change_journal.h"
#include "commands/backup/item_replacement.h"
#include "commands/backup/level_name.h"
#include "commands/models/server_change.h"
#include "commands/models/utf8.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "commands/storage/typed_path.h"
#include "platform/environment.h"
#include "platform/path_relations.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_not_stopped = "서버를 완전히 종료한 뒤 월드를 변경할 수 있습니다.";
constexpr std::array<const char*, 3> k_dimension_labels{"오버월드", "네더", "엔드"};
// Where a world folder holds its nether and end itself. The first entry is not used, as `stage`
// always has a source for the overworld.
constexpr std::array<const char*, 3> k_dimension_entries{"", "DIM-1", "DIM1"};
constexpr std::array<std::string_view, 3> k_staging_failures{
    "월드 파일 복사에 실패했습니다: ", "네더 월드 복사에 실패했습니다: ", "엔드 월드 복사에 실패했습니다: "};

/// The chosen folder's nether and end folders beside it, where they are folders.
std::array<std::optional<Path>, 3> sibling_folders(const Path& chosen) {
  std::array<std::optional<Path>, 3> siblings;
  // For a chosen folder "base" this looks for "base_nether" and "base_the_end" next to it. Index 0
  // stays empty, because that is the chosen folder itself.
  const WorldFolderPaths paths = world_folder_paths(chosen.parent_path(), chosen.filename().string());
  for (size_t index = 1; index < 3; ++index) {
    if (is_folder(paths[index])) siblings[index] = paths[index];
  }
  return siblings;
}

/// Whether one of the two lies in the other, links followed.
bool overlaps(const Path& first, const Path& second) {
  return is_at_or_below(first, second) || is_at_or_below(second, first);
}

// The siblings are copied too, so they must pass the same test. A source around the server folder
// would also contain the staging folder, and the copy would run into its own output.
Result<> check_apart_from_server(const Path& server_folder, const Path& chosen,
                                 const std::array<std::optional<Path>, 3>& siblings) {
  bool apart = !overlaps(chosen, server_folder);
  for (const auto& sibling : siblings) apart = apart && (!sibling || !overlaps(*sibling, server_folder));
  if (!apart)
    return fail(
        "서버 폴더 안에 있거나 서버 폴더를 담고 있는 폴더는 가져올 수 없습니다. 다른 월드를 선택하세요.");
  return {};
}

// `chosen` must be canonical already, since the paths are compared as they are. A target that
// cannot be resolved, such as a nether folder that does not exist yet, is passed over.
Result<> check_not_in_use(const Path& chosen, const WorldFolderPaths& targets) {
  for (const Path& target : targets) {
    const Result<Path> resolved = canonical_path(target);
    if (resolved && *resolved == chosen) {
      return fail("현재 서버가 사용 중인 월드와 같은 폴더입니다. 다른 월드를 선택하세요.");
    }
  }
  return {};
}

/// Copies the new world into the staging folder and gives the dimensions that it brings.
Result<std::vector<std::string>> stage(const Path& chosen, const std::array<std::optional<Path>, 3>& siblings,
                                       const WorldFolderPaths& staged, LeftOutLines& left_out) {
  std::vector<std::string> dimensions;
  for (size_t index = 0; index < 3; ++index) {
    const std::optional<Path> source = index == 0 ? std::optional(chosen) : siblings[index];
    if (!source) {
      // Without a sibling folder the dimension may have come along inside the overworld, for
      // example as `DIM-1`. It then needs no copy and is only reported. This relies on index 0
      // having been copied first.
      if (path_or_link_exists(staged[0] / k_dimension_entries[index]))
        dimensions.emplace_back(k_dimension_labels[index]);
      continue;
    }
    Result<> copied = create_folders(staged[index]);
    if (copied) copied = copy_dir_recursive(*source, staged[index], &left_out);
    if (!copied) return fail(std::string(k_staging_failures[index]) + copied.error());
    // The lock file belongs to the source world's last session and has no use in the copy. Failing
    // to remove it does not stop the import.
    std::ignore = remove_file(staged[index] / "session.lock");
    dimensions.emplace_back(k_dimension_labels[index]);
  }
  return dimensions;
}

/// Moves the existing targets aside (into the hidden import-<stamp> backup, or beside them while it lies on
/// another disk), then the staged folders into their places.
Result<> swap(const ChangeJournal& journal, const WorldFolderPaths& targets, const WorldFolderPaths& staged) {
  // All three targets go, also those for which the new world brings nothing; otherwise an old
  // `world_nether` would stay beside a new `world`. No staged folder moves in before the old ones
  // are out of the way.
  for (const Path& target : targets) {
    const std::string name = target.filename().string();
    if (const Result<> moved = move_aside_if_exists(target, aside_path(journal, name)); !moved) {
      return fail("기존 월드 폴더를 교체하지 못했습니다: " + moved.error());
    }
  }
  for (size_t index = 0; index < 3; ++index) {
    // `stage` creates a folder only for a dimension with its own source, so a missing one is
    // normal here.
    if (!path_exists(staged[index])) continue;
    if (const Result<> renamed = rename_path(staged[index], targets[index]); !renamed) {
      return fail("새 월드를 적용하지 못했습니다: " + renamed.error());
    }
  }
  return {};
}

/// The journal of an import, written before anything moves; its backup holds the replaced world folders.
Result<ChangeJournal> begin_import(const Path& server_folder, const WorldFolderPaths& targets,
                                   const std::string& stamp) {
  // `items` gets all three names and `existed` those present now. A server with just an overworld
  // gives `world`, `world_nether`, `world_the_end` and `world`, which tells a replaced folder from
  // a newly added one.
  ChangeRecord record{.change = "import"};
  for (const Path& target : targets) {
    const std::string name = target.filename().string();
    if (!is_valid_utf8(name)) return fail("월드 폴더 이름을 읽을 수 없습니다.");
    record.items.push_back(name);
    if (path_or_link_exists(target)) record.existed.push_back(name);
  }
  EK_TRY_ASSIGN(ChangeJournal journal, prepare_change(server_folder, std::move(record), "import-" + stamp));
  if (const Result<> written = write_journal(journal); !written) {
    // Nothing has moved at this point, so dropping the preparation is enough.
    abandon_change(journal);
    return fail(written.error());
  }
  return journal;
}

}  // namespace

Result<WorldFolderCandidate> inspect_world_folder(const Path& folder) {
  if (!is_folder(folder) || !is_file(folder / "level.dat")) {
    return fail("Minecraft 월드 폴더가 아닙니다. level.dat 파일이 들어 있는 폴더를 선택하세요.");
  }
  const std::string name = folder.filename().string();
  const auto siblings = sibling_folders(folder);
  uint64_t player_data = 0;
  // A `playerdata` folder that is missing or cannot be listed counts as no players and does not
  // make the world invalid.
  for (const Path& entry : list_folder(folder / "playerdata").value_or(std::vector<Path>())) {
    if (entry.extension() == ".dat") ++player_data;
  }
  // Path and name are made valid UTF-8 for display: the path by a lossy conversion, the name by a
  // fixed text when it is empty or invalid. A dimension counts whether it lies inside the folder
  // or beside it.
  return WorldFolderCandidate{
      .source_path = to_utf8_lossy(folder.string()),
      .name = is_valid_utf8(name) && !name.empty() ? name : "Minecraft 월드",
      .size_bytes = path_size_bytes(folder),
      .has_nether = path_or_link_exists(folder / "DIM-1") || siblings[1].has_value(),
      .has_end = path_or_link_exists(folder / "DIM1") || siblings[2].has_value(),
      .player_data_count = player_data,
  };
}

Result<std::optional<WorldFolderCandidate>> select_world_folder(const AppHandle& app) {
  std::optional<Path> start;
  // The game's own saves folder: under %APPDATA% on Windows, in the home folder on Linux.
  for (const std::optional<Path>& base :
       {environment_variable("APPDATA").transform([](auto text) { return path_from_utf8(text); }),
        home_folder()}) {
    // The first base with a saves folder wins. If neither has one, `start` stays empty.
    if (base && is_folder(*base / ".minecraft" / "saves")) {
      start = *base / ".minecraft" / "saves";
      break;
    }
  }
  EK_TRY_ASSIGN(const std::optional<Path> chosen,
                app.choose_folder("가져올 Minecraft 월드 폴더 선택", start));
  // Closing the dialog without a choice is an empty result, not an error.
  if (!chosen) return std::nullopt;
  EK_TRY_ASSIGN(WorldFolderCandidate candidate, inspect_world_folder(*chosen));
  return candidate;
}

Result<WorldImportResult> import_world(AppState& state, const std::string& server_id,
                                       const std::string& source_path) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  // Held in a local until the function returns, so the server stays marked through the copy, the
  // swap and a possible undo.
  EK_TRY_ASSIGN(const ServerChangeClaim claim,
                claim_server_for_change(state, server_id, k_not_stopped, k_replacing_files));
  // The registered status must allow the change as well: a value other than "stopped" or "error"
  // is refused.
  if (server.status != "stopped" && server.status != "error") return fail(std::string(k_not_stopped));
  const Path server_folder = path_from_utf8(server.path);

  EK_TRY_ASSIGN(const Path typed, whole_typed_path("월드 폴더는", source_path));
  // The canonical path is what the later comparisons with the server's folders need; a link to the
  // current world is recognised this way.
  const Result<Path> chosen = canonical_path(typed);
  if (!chosen) return fail("선택한 월드 폴더를 찾을 수 없습니다.");
  EK_TRY_ASSIGN(const WorldFolderCandidate candidate, inspect_world_folder(*chosen));
  EK_TRY_ASSIGN(const std::string level_name, read_world_level_name(server_folder));
  EK_TRY(check_replaceable_world_name(level_name));
  const WorldFolderPaths targets = world_folder_paths(server_folder, level_name);
  // Runs before the wider overlap check, so that picking the server's own world gets the more
  // precise message.
  EK_TRY(check_not_in_use(*chosen, targets));
  const auto siblings = sibling_folders(*chosen);
  EK_TRY(check_apart_from_server(server_folder, *chosen, siblings));

  const std::string stamp = file_timestamp();
  const Path staging = server_folder / (std::string(k_world_import_staging_prefix) + stamp);
  // Clears a leftover folder of the same stamp, whose files would otherwise mix with the new copy.
  EK_TRY(remove_tree(staging));
  EK_TRY(create_folders(staging));
  // The staged folders already carry the server's level name, not the source's: a chosen "base" is
  // staged as `world` when that is the level name.
  const WorldFolderPaths staged = world_folder_paths(staging, level_name);
  LeftOutLines left_out;
  const auto dimensions = stage(*chosen, siblings, staged, left_out);
  if (!dimensions) {
    std::ignore = remove_tree(staging);
    return fail(dimensions.error());
  }
  const Result<ChangeJournal> journal = begin_import(server_folder, targets, stamp);
  if (!journal) {
    std::ignore = remove_tree(staging);
    return fail(journal.error());
  }
  Result<> swapped = swap(*journal, targets, staged);
  if (swapped) {
    // Keeping the replaced world whole is the step that copies it where the backups are on another disk.
    if (const Result<> finished = finish_change(*journal); !finished) {
      swapped = fail("기존 월드 백업에 실패했습니다: " + finished.error());
    }
  }
  // A failed swap and a failed finish both arrive here. The undo runs before the staging folder is
  // removed, and its own failure adds the place where the old world may still lie.
  if (!swapped) {
    const Result<> restored = undo_change(*journal);
    std::ignore = remove_tree(staging);
    if (!restored) {
      return fail(swapped.error() + "\n자동 복원에도 실패했습니다: " + restored.error() +
                  "\n백업 위치: " + journal->aside.partial.string());
    }
    return fail(swapped.error() + "\n기존 월드는 자동으로 복원했습니다.");
  }
  std::ignore = remove_tree(staging);
  // When no target existed there is nothing to point the user to, so the result has no backup path
  // and the message mentions no backup.
  const bool replaced = !journal->record.existed.empty();
  std::string message =
      replaced ? "기존 월드를 백업하고 선택한 월드로 교체했습니다." : "선택한 월드를 서버에 적용했습니다.";
  for (const std::string& line : left_out) message += "\n" + line;
  return WorldImportResult{
      .world_name = level_name,
      .backup_path = replaced ? std::optional(journal->aside.whole.string()) : std::nullopt,
      .size_bytes = candidate.size_bytes,
      .imported_dimensions = *dimensions,
      .message = std::move(message),
  };
}

}  // namespace emberkeep
