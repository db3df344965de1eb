#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include "backup/backup_test.h"
#include "commands/backup/change_journal.h"
#include "commands/backup/start_up_recovery.h"
#include "commands/models/json_reader.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view k_rolled_back = "백업 복원에 실패해 복원 전 상태로 되돌렸습니다: ";
constexpr std::string_view k_not_rolled_back =
    "백업 복원에 실패했고 자동 롤백도 완료하지 못했습니다. 복원 오류: ";
constexpr std::string_view k_no_safety_copy = "복원 전 현재 서버 백업에 실패했습니다: ";
constexpr std::string_view k_no_safety_folder = "복원 전 안전 백업 폴더를 만들지 못했습니다: ";

/// The server folder without the safety copies.
TreeContent server_files(const BackupTest& test) {
  TreeContent tree = tree_content(test.server_path());
  std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with("backups/pre-restore"); });
  return tree;
}

/// The server folder without its backups, whose names differ from one set-up to the next, and without the
/// journal and the moved items of a restore whose safety copy is on another disk, named after it
/// (`expect_no_leftovers` sees those).
TreeContent restorable_files(const TreeContent& tree) {
  TreeContent files = tree;
  // The console log is where the next start tells what it put back.
  std::erase_if(files, [](const auto& entry) {
    return entry.first.starts_with("backups") || entry.first.starts_with(k_moved_aside_prefix) ||
           entry.first.starts_with(".emberkeep-journal-") || entry.first == "logs/emberkeep-console.log";
  });
  return files;
}

struct Scenario {
  std::string name;
  /// Makes the backup to restore on the full sample server, changes the server and gives the backup's id.
  std::function<std::string(BackupTest&)> prepare;
};

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> all = {
      {"full",
       [](BackupTest& test) {
         const std::string id = test.backup("full").id;
         test.write("server.jar", "jar 2");
         test.write("mods/new.jar", "new");
         fs::remove_all(test.server_path("world_the_end"));
         return id;
       }},
      {"world",
       [](BackupTest& test) {
         const std::string id = test.backup("world").id;
         test.write("world/level.dat", "changed");
         return id;
       }},
      {"a jar folder without server.jar, which always rolls back",
       [](BackupTest& test) {
         test.write("backups/jars/jar-x/readme.txt", "");
         return std::string("jar-x");
       }},
      {"a mod jar file, which always rolls back",
       [](BackupTest& test) {
         test.write("backups/mods/20250101-120000-old.jar", "old");
         return std::string("20250101-120000-old.jar");
       }},
      {"an install snapshot",
       [](BackupTest& test) {
         test.write("modpack-lock.json", "{}");
         test.write("backups/mods/mods-1-install-transaction/mods/old.jar", "old");
         return std::string("mods-1-install-transaction");
       }},
  };
  return all;
}

class Rollback : public BackupTest, public testing::WithParamInterface<BackupsPlace> {
 public:
  /// A fresh server with the scenario's backup; gives the id.
  std::string set_up(const Scenario& scenario) {
    fs::remove_all(server_path());
    add_full_server();
    place_backups();
    return scenario.prepare(*this);
  }

  /// The wrapped calls of one restore without faults, and the folder it leaves.
  std::pair<Texts, TreeContent> trace(const Scenario& scenario) {
    const std::string id = set_up(scenario);
    Texts calls;
    {
      const SystemCallHook hook([&](std::string_view call) {
        calls.emplace_back(call);
        return true;
      });
      std::ignore = restore(id);
    }
    return {calls, server_files(*this)};
  }

  /// Every item named by the safety copy's manifest is there whole, as it was in `before`.
  void expect_complete_safety_copy(const Path& safety, const TreeContent& before) {
    const auto manifest = read_json_text<Texts>(must(read_file(safety / "restore-manifest.json")));
    ASSERT_TRUE(manifest) << manifest.error();
    const TreeContent copy = tree_content(safety);
    for (const std::string& item : *manifest) {
      const TreeContent original = item_content(before, item);
      EXPECT_FALSE(original.empty()) << item;
      EXPECT_EQ(item_content(copy, item), original) << item;
    }
  }

  /// Checks what one restore under faults answered and left: the server as before, or the restore complete;
  /// where the rollback itself failed, the next start puts the server back.
  void check_outcome(const std::string& answer, const TreeContent& before, const TreeContent& restored) {
    if (answer == "(no error)") {
      // A fault in a call whose failure changes nothing, such as clearing away a leftover.
      EXPECT_EQ(restorable_files(server_files(*this)), restorable_files(restored));
      return;
    }
    if (answer.starts_with(k_not_rolled_back)) {
      const size_t at = answer.rfind("; 안전 백업: ");
      ASSERT_NE(at, std::string::npos);
      EXPECT_TRUE(is_at_or_below_text(answer.substr(at + std::string_view("; 안전 백업: ").size())));
      recover_backups_at_start_up(server_path());
    } else {
      EXPECT_TRUE(answer.starts_with(k_rolled_back) || answer.starts_with(k_no_safety_copy) ||
                  answer.starts_with(k_no_safety_folder))
          << answer;
    }
    EXPECT_EQ(restorable_files(server_files(*this)), restorable_files(before));
  }

  /// Nothing hidden is left in the server folder or among its backups.
  void expect_no_leftovers() { EXPECT_THAT(hidden_entries(), IsEmpty()); }

  /// Whether the path is where a restore moves the replaced items: its safety copy's hidden name, or the
  /// folder in the server folder where they wait for a safety copy on another disk.
  bool is_at_or_below_text(const Path& path) const {
    return path.string().starts_with(server_path("backups/pre-restore/").string()) ||
           path.string().starts_with(server_path(std::string(k_moved_aside_prefix)).string());
  }

  /// For each k, fails the k-th wrapped call of a restore alone, or (`persistent`) every call from then on.
  void inject_faults(bool persistent) {
    for (const Scenario& scenario : scenarios()) {
      SCOPED_TRACE(scenario.name);
      const auto [calls, restored] = trace(scenario);
      ASSERT_GT(calls.size(), 5);
      for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k) + " (" + calls[k] + ")" +
                     (persistent ? " and later" : ""));
        const std::string id = set_up(scenario);
        const TreeContent before = server_files(*this);
        size_t count = 0;
        std::string answer;
        {
          const SystemCallHook hook([&](std::string_view) {
            const size_t index = count++;
            return persistent ? index < k : index != k;
          });
          answer = restore(id);
        }
        check_outcome(answer, before, restored);
        SCOPED_TRACE(answer);
        recover_backups_at_start_up(server_path());
        expect_no_leftovers();
        if (HasFailure()) return;
      }
    }
  }
};

TEST_P(Rollback, OneFailedSystemCallAnywhereLeavesTheServerAsBeforeOrTheRestoreComplete) {
  if (!use_backups_place(GetParam())) GTEST_SKIP() << k_no_other_disk;
  inject_faults(false);
}

TEST_P(Rollback, AFailingDiskLeavesTheServerAsBeforeOnceTheNextStartHasRun) {
  if (!use_backups_place(GetParam())) GTEST_SKIP() << k_no_other_disk;
  inject_faults(true);
}

TEST_F(Rollback, NothingIsDeletedAndTheRestoredItemsAreFlushedBeforeTheSafetyCopyIsWhole) {
  const auto [calls, restored] = trace(scenarios()[0]);
  const auto flush = std::ranges::find(calls, "syncfs");
  ASSERT_NE(flush, calls.end());
  EXPECT_EQ(std::ranges::count(calls, "syncfs"), 1);
  // Before the flush the items only move; after it, the safety copy is renamed to its whole name.
  // No folder goes, and no file but what the two atomic writes (manifest and journal) clear away.
  EXPECT_EQ(std::ranges::count(calls.begin(), flush, "rmdir"), 0);
  EXPECT_LE(std::ranges::count(calls.begin(), flush, "unlink"), 2);
  EXPECT_GT(std::ranges::count(calls.begin(), flush, "rename"), 10);
  EXPECT_EQ(std::ranges::count(flush, calls.end(), "rename"), 1);
}

#ifndef _WIN32  // fork
TEST_P(Rollback, ARestoreKilledAtAnyStepIsAfterTheNextStartUndoneOrCompleteWithNothingLeftBehind) {
  if (!use_backups_place(GetParam())) GTEST_SKIP() << k_no_other_disk;
  // The backups on another disk may be missing at the next start: what the kill left is undone or complete
  // all the same, and the start after the disk is back finds its safety copy whole or none, and no leftover.
  const std::vector<bool> disk_missing_at_next_start =
      GetParam() == BackupsPlace::LinkedToAnotherDisk ? std::vector{false, true} : std::vector{false};
  for (const bool disk_missing : disk_missing_at_next_start) {
    SCOPED_TRACE(disk_missing ? "the other disk missing at the next start" : "");
    for (const Scenario& scenario : {scenarios()[0], scenarios()[4]}) {
      SCOPED_TRACE(scenario.name);
      const auto [calls, restored] = trace(scenario);
      for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("killed before call " + std::to_string(k) + " (" + calls[k] + ")");
        const std::string id = set_up(scenario);
        const TreeContent before = server_files(*this);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          size_t count = 0;
          before_system_call = [&](std::string_view) { return count++ < k || std::raise(SIGKILL) == 0; };
          std::ignore = restore(id);
          ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (disk_missing) {
          fs::rename(other_disk / "backups", other_disk / "away");
          recover_backups_at_start_up(server_path());
          fs::rename(other_disk / "away", other_disk / "backups");
        }
        recover_backups_at_start_up(server_path());
        const TreeContent after = restorable_files(server_files(*this));
        const Texts copies = safety_copies();
        if (after == restorable_files(restored)) {
          ASSERT_EQ(copies.size(), 1);
          expect_complete_safety_copy(server_path("backups/pre-restore") / copies[0], before);
        } else {
          EXPECT_EQ(after, restorable_files(before));
          // Undone while its safety copy was whole on the missing disk.
          if (disk_missing && copies.size() == 1) {
            expect_complete_safety_copy(server_path("backups/pre-restore") / copies[0], before);
          } else {
            EXPECT_THAT(copies, IsEmpty());
          }
        }
        expect_no_leftovers();
        if (HasFailure()) return;
      }
    }
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(BackupsFolder, Rollback,
                         testing::Values(BackupsPlace::InTheServerFolder, BackupsPlace::LinkedToAnotherDisk),
                         backups_place_name);

}  // namespace
}  // namespace emberkeep::test
