/*
 * Kills an install of mods at chosen disk calls and checks what the next start makes of the
 * leftovers. A forked child runs the install and dies by SIGKILL, so the parent lives on to read
 * the folder that the child left. The parent then runs the recovery itself, or starts the whole
 * application, and compares the mods and the lock file with the state from before the install or
 * after an undisturbed one. The last two tests write the mark by hand, to reach snapshots that are
 * missing, misplaced or links. Each run begins with `reset`, since marks, logs and backups of an
 * earlier run would change the outcome.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "commands/mods/install_mark.h"
#include "commands/mods/mods_transaction.h"
#include "commands/storage/console_log_files.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"
#include "main/start_up_recovery.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

constexpr char k_put_back[] = "Emberkeep: 추천 모드 설치가 도중에 중단되어 설치 전 mods 상태로 되돌렸습니다.";

/// The files of `mods` and the lock file, with their content.
using ModsState = std::map<std::string, std::string>;

class InstallCrash : public testing::Test {
 protected:
  InstallCrash() {
    services.serve_modrinth(default_modrinth_projects());
    // Another server's install fills the cache, so that the installs below write only what they install.
    sandbox.add_server("warm", "fabric", "1.19.4");
    must(install_mods(app.state(), "warm"));
  }

  /// Mods of the user's own, a jar that the install replaces and a lock file, and nothing of earlier runs.
  void reset() const {
    // The log goes too, because the tests compare its whole text and a message of an earlier run
    // would still be in it.
    for (const char* left : {"mods", "modpack-lock.json", "backups", "logs", k_install_mark_file})
      must(remove_tree(folder / left));
    sandbox.write(folder / "mods/own.jar", "mine");
    sandbox.write(folder / "mods/fabric-api-1.0.jar", "an older api");
    sandbox.write(folder / "modpack-lock.json", R"({"mods": []})");
  }

  [[nodiscard]] ModsState mods_state() const {
    ModsState state;
    for (const std::string& file : sandbox.files_in(folder / "mods"))
      state[file] = sandbox.read(folder / "mods" / file);
    // The lock file lies beside `mods`, so it gets a key of its own. Without a lock file there is
    // no key, which keeps a missing lock file apart from an empty one.
    if (const auto lock = must(read_file_if_present(folder / "modpack-lock.json"))) state["(lock)"] = *lock;
    return state;
  }

  /// Runs the install in a child process that is killed before its disk call number `step`.
  void install_killed_at(size_t step) {
    // The child shares the sandbox on disk but has its own copy of memory: the hook it sets and
    // the state its install changes do not reach the parent.
    const pid_t installer = ::fork();
    ASSERT_GE(installer, 0);
    if (installer == 0) {
      size_t made = 0;
      // Counts from zero: with `step` 2 the calls 0 and 1 pass and the process dies before the
      // third. SIGKILL does not return, so the comparison with 0 just gives the expression a bool.
      before_disk_call = [&](std::string_view) { return made++ != step || std::raise(SIGKILL) == 0; };
      // The result is dropped because a finished install means that the kill did not happen.
      // `_exit` then ends the child without running the destructors and exit handlers it copied
      // from the test process.
      std::ignore = install_mods(app.state(), server.id);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(installer, &status, 0);
    // A child that came to `_exit` ended normally and fails here, so a `step` beyond the last disk
    // call does not pass unnoticed.
    ASSERT_TRUE(WIFSIGNALED(status));
  }

  // Has to be asked before the recovery to learn how far the install came, since a successful
  // recovery removes the mark.
  [[nodiscard]] bool is_marked() const { return path_exists(folder / k_install_mark_file); }
  [[nodiscard]] std::string console_log() const {
    // A missing log reads as empty, so "nothing was said" holds whether or not the file exists.
    return must(read_file_if_present(console_log_path(folder))).value_or("");
  }

  Sandbox sandbox;
  RecordingApp app;
  ServiceFixture services;
  // Members are built in the order of their declaration: this one needs `sandbox`, and `folder`
  // below needs this one.
  ServerInstance server = sandbox.add_server("alpha", "fabric", "1.19.4");
  Path folder = server.path;
};

// An undisturbed install first gives the number of disk calls and the finished state. The loop
// then kills one install before each of those calls: 3 calls would give the steps 0, 1 and 2.
TEST_F(InstallCrash, AnInstallKilledAtAnyDiskCallIsWholeOrPutBackAtTheNextStart) {
  reset();
  const ModsState before = mods_state();
  size_t calls = 0;
  // Lets each call through, as the count is at least 1 once it has been raised.
  before_disk_call = [&](std::string_view) { return ++calls > 0; };
  must(install_mods(app.state(), server.id));
  // Left in place, the hook would also count the calls of the recoveries and installs in the loop
  // and so raise the loop's own bound.
  before_disk_call = nullptr;
  const ModsState installed = mods_state();
  // If both states were equal, the comparison with either of them in the loop would prove nothing.
  ASSERT_NE(installed, before);
  ASSERT_FALSE(is_marked());

  bool saw_put_back = false;
  bool saw_installed = false;
  for (size_t step = 0; step < calls; ++step) {
    SCOPED_TRACE("killed before disk call " + std::to_string(step));
    reset();
    install_killed_at(step);
    const bool was_marked = is_marked();

    recover_interrupted_changes();
    const ModsState after = mods_state();
    EXPECT_THAT(after, testing::AnyOf(before, installed));
    EXPECT_FALSE(is_marked());
    // A mark means that the old state comes back, even if the new mods were already complete.
    // Without one, the install either had not begun to change anything or was finished, and the
    // recovery stays silent.
    if (was_marked) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(console_log(), std::string(k_put_back) + "\n");
    } else {
      EXPECT_EQ(console_log(), "") << "nothing to put back, nothing said";
    }
    // Both outcomes must turn up somewhere in the loop, or it could pass without having put
    // anything back.
    saw_put_back = saw_put_back || (was_marked && after == before);
    saw_installed = saw_installed || after == installed;
    // Whatever was left, the next install completes.
    must(install_mods(app.state(), server.id));
    EXPECT_EQ(mods_state(), installed);
  }
  EXPECT_TRUE(saw_put_back);
  EXPECT_TRUE(saw_installed);
}

TEST_F(InstallCrash, TheApplicationsStartPutsAnInterruptedInstallBackAndSaysSo) {
  reset();
  const ModsState before = mods_state();
  // Killed at its tenth disk call, after the mark and some mods.
  install_killed_at(10);
  // These two checks make sure that the kill fell between the mark and the end. If the install
  // came to make its disk calls in another order, the test would fail here rather than pass with
  // nothing to restore.
  ASSERT_TRUE(is_marked());
  ASSERT_NE(mods_state(), before);

  // No recovery is called here: the started program has to do it by itself, and to tell it both on
  // standard error and in the server's console log.
  const HeadlessApp application(sandbox);
  EXPECT_EQ(mods_state(), before);
  EXPECT_FALSE(is_marked());
  EXPECT_THAT(application.process.standard_error(), HasSubstr(k_put_back));
  EXPECT_EQ(console_log(), std::string(k_put_back) + "\n");
}

TEST_F(InstallCrash, AMarkWhoseSnapshotCannotBePutBackStaysAndTheUserIsTold) {
  constexpr char k_not_put_back[] = "Emberkeep: 중단된 추천 모드 설치를 되돌리지 못했습니다: ";
  constexpr char k_not_trusted[] = "Emberkeep: 추천 모드 설치 기록을 믿을 수 없어 그대로 두었습니다: ";
  // `hadLock` is false although `reset` writes a lock file, so a restore made by mistake would
  // also remove that file and show in `mods_state`.
  const std::string linked =
      R"({"snapshot": "mods-2-install-transaction", "hadMods": true, "hadLock": false})";
  // The first mark names a folder that is not there, as just `mods-2` is made below. The second
  // leads from `backups/mods` up to `elsewhere`, which does exist. The third names a link. The
  // last is the third with 70,000 spaces added: still valid JSON, but above the limit of 65,536
  // bytes.
  const struct {
    std::string mark;
    const char* told;
    const char* cause;
    /// Whether the snapshot named is a link to the folder "elsewhere" rather than a folder of its own.
    bool linked = false;
  } marks[] = {
      {R"({"snapshot": "mods-1-install-transaction", "hadMods": true, "hadLock": false})", k_not_put_back,
       "설치 전 스냅샷이 없습니다: "},
      {R"({"snapshot": "../../elsewhere", "hadMods": true, "hadLock": false})", k_not_put_back,
       "스냅샷 폴더"},
      {linked, k_not_trusted, "링크입니다: ", true},
      {linked + std::string(70'000, ' '), k_not_trusted, "64 KiB"},
  };
  for (const auto& [mark, told, cause, linked_snapshot] : marks) {
    // Cut short, or the trace would print the 70,000 spaces of the last mark.
    SCOPED_TRACE(mark.substr(0, 80));
    reset();
    sandbox.write(folder / "elsewhere/mods/planted.jar", "planted");
    const Path snapshot = folder / "backups/mods/mods-2-install-transaction";
    if (linked_snapshot) {
      // Making the link does not make the folders above it.
      std::filesystem::create_directories(snapshot.parent_path());
      std::filesystem::create_directory_symlink(folder / "elsewhere", snapshot);
    } else {
      sandbox.write(snapshot / "mods/snapshot.jar", "from the snapshot");
    }
    const ModsState before = mods_state();
    sandbox.write(folder / k_install_mark_file, mark);
    recover_interrupted_changes();
    EXPECT_EQ(mods_state(), before);
    EXPECT_TRUE(is_marked());
    EXPECT_THAT(console_log(), testing::StartsWith(told));
    EXPECT_THAT(console_log(), HasSubstr(cause));
    // Putting the linked folder back would have moved or changed this file.
    EXPECT_EQ(sandbox.read(folder / "elsewhere/mods/planted.jar"), "planted");
  }
}

/// A user may keep the backups on another disk: `backups` may be a link there, but no link below it.
TEST_F(InstallCrash, AMarkWhoseSnapshotIsInBackupsOnAnotherDiskIsPutBack) {
  const Result<bool> same = on_same_file_system("/dev/shm", sandbox.root());
  // An error counts as "no other disk" as well. The file systems must differ because a rename
  // cannot cross from one to another, so the snapshot cannot be put back by renaming alone.
  if (!same || *same)
    GTEST_SKIP() << "no other disk: /dev/shm is missing or on the test folder's file system";
  // `mkdtemp` writes the chosen name over the six X in place, so the string must be writable.
  std::string other_disk = "/dev/shm/emberkeep-test-XXXXXX";
  ASSERT_NE(::mkdtemp(other_disk.data()), nullptr);
  for (const bool linked_snapshot : {false, true}) {
    SCOPED_TRACE(linked_snapshot ? "a snapshot that is a link" : "a snapshot folder");
    reset();
    const Path backups = Path(other_disk) / "backups";
    // This tree lies outside the server folder, where `reset` finds just the link to it, so it is
    // emptied separately for the second round.
    std::filesystem::remove_all(backups);
    const Path snapshot = backups / "mods/mods-2-install-transaction";
    if (linked_snapshot) {
      sandbox.write(backups / "elsewhere/mods/planted.jar", "planted");
      std::filesystem::create_directories(snapshot.parent_path());
      std::filesystem::create_directory_symlink(backups / "elsewhere", snapshot);
    } else {
      sandbox.write(snapshot / "mods/snapshot.jar", "from the snapshot");
    }
    std::filesystem::create_directory_symlink(backups, folder / "backups");
    const ModsState before = mods_state();
    sandbox.write(folder / k_install_mark_file,
                  R"({"snapshot": "mods-2-install-transaction", "hadMods": true, "hadLock": false})");
    recover_interrupted_changes();
    if (linked_snapshot) {
      EXPECT_EQ(mods_state(), before);
      EXPECT_TRUE(is_marked());
      EXPECT_THAT(console_log(),
                  testing::StartsWith("Emberkeep: 추천 모드 설치 기록을 믿을 수 없어 그대로 두었습니다: "));
      EXPECT_THAT(console_log(), HasSubstr("링크입니다: "));
    } else {
      // The whole state is the snapshot's single jar: the user's own jars are gone, and so is the
      // lock file, because the mark says that there was none.
      EXPECT_EQ(mods_state(), (ModsState{{"snapshot.jar", "from the snapshot"}}));
      EXPECT_FALSE(is_marked());
      EXPECT_EQ(console_log(), std::string(k_put_back) + "\n");
    }
  }
  // The folder is not part of the sandbox, so the test removes it itself.
  std::filesystem::remove_all(other_disk);
}

}  // namespace
}  // namespace emberkeep::test
