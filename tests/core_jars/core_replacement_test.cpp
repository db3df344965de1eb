/*
 * Runs the update, download and rollback commands on servers in a sandbox folder and then compares
 * server.jar, the saved copies in backups/jars and core.json with what should be there. A server
 * starts out with a known jar, and a newer build is published or a stored file is spoiled before
 * the command runs. Cases that depend on timing get in from two places: a route handler acts while
 * a download is under way, and before_rename acts just before a file is moved. Across the failures
 * the rule is the same: the server keeps a whole jar, or the message says that it could not be
 * restored.
 */
#include "commands/core/core_replacement.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>

#include "commands/core/jar_swap.h"
#include "commands/core/server_jar.h"
#include "commands/core/update_check.h"
#include "commands/models/server_change.h"
#include "commands/storage/core_metadata_file.h"
#include "core_jars/core_jars_fixture.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "platform/utf8_path.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// The start of the message for a failed download whose old jar was put back. It is a std::string
// because tests append the expected cause with +.
const std::string k_restored = "코어 다운로드 실패로 이전 JAR를 복원했습니다: ";
constexpr char k_no_backup[] = "백업된 server.jar가 없습니다.";

class CoreReplacementTest : public CoreJarsTest {
 protected:
  Result<> download(const ServerInstance& server) { return download_core(app.handle(), server.id); }
  Result<> update(const ServerInstance& server) { return update_core(app.handle(), server.id); }
  Result<> roll_back(const ServerInstance& server) { return rollback_core(app.state(), server.id); }

  // Returns the contents of the saved copies, not their names, so that a test can say which jar
  // was kept without knowing how copies are named.
  std::vector<std::string> saved_jars(const ServerInstance& server) {
    const Path folder = Path(server.path) / "backups/jars";
    std::vector<std::string> jars = sandbox.files_in(folder);
    // The name is used to read the file before the assignment overwrites it with the jar's bytes.
    for (std::string& jar : jars) jar = sandbox.read(folder / jar);
    return jars;
  }

  // Sets the copy's age through its write time: a larger `hours_ago` makes an older copy. The name
  // may contain a subfolder and needs no .jar ending.
  void save_jar(const ServerInstance& server, const std::string& name, const std::string& jar,
                int hours_ago) {
    std::filesystem::last_write_time(sandbox.write(Path(server.path) / "backups/jars" / name, jar),
                                     std::chrono::file_clock::now() - std::chrono::hours(hours_ago));
  }

  /// Publishes `second_jar` and runs `action` while Paper's download of it is under way.
  void during_next_download(std::function<void()> action) {
    // The build number is known only after publishing, so the route for that build's jar is put in
    // afterwards.
    const std::string build = std::to_string(services.publish_newer_build(second_jar));
    // The handler runs after this function has returned, so it holds its own copy of `action`. The
    // reply is sent only when the action is done, which keeps the download open for as long as the
    // action takes.
    services.route_to("/objects/paper-1.19.4-" + build + ".jar", [this, action](const LoggedRequest&) {
      action();
      return Reply{.body = second_jar};
    });
  }

  // Changes single fields and leaves the others as the server's creation wrote them.
  static void edit_metadata(const ServerInstance& server, const std::function<void(CoreMetadata&)>& edit) {
    CoreMetadata metadata = must(read_core_metadata(server));
    edit(metadata);
    must(write_core_metadata(server, metadata));
  }
};

// Takes each service through the whole cycle: up to date, newer build offered, updated, rolled
// back.
TEST_F(CoreReplacementTest, ChecksUpdatesAndRollsBackEveryService) {
  for (const std::string core : {"paper", "purpur", "fabric"}) {
    SCOPED_TRACE(core);
    // Goes back to build 100, as the round before published a newer one and this server must start
    // with `first_jar`.
    services.serve_catalogue(first_jar);
    const ServerInstance server = created(core);
    // Fabric's builds are full loader versions: where paper reports "100", fabric reports
    // "0.16.100".
    const std::string prefix = core == "fabric" ? "0.16." : "";
    const std::string installed = prefix + "100";
    EXPECT_EQ(must(check_core_update(server.id)),
              (CoreUpdateCheck{false, installed, installed, "최신 빌드입니다."}));

    const std::string newer = prefix + std::to_string(services.publish_newer_build(second_jar));
    EXPECT_EQ(must(check_core_update(server.id)),
              (CoreUpdateCheck{true, installed, newer, "새 빌드가 있습니다: " + newer}));

    must(update(server));
    EXPECT_EQ(jar_of(server), second_jar);
    EXPECT_FALSE(must(check_core_update(server.id)).available);

    must(roll_back(server));
    EXPECT_EQ(jar_of(server), first_jar);
    // The rollback keeps the copy that it used and adds none of the jar that it replaced.
    EXPECT_THAT(saved_jars(server), ElementsAre(first_jar));
  }
}

TEST_F(CoreReplacementTest, TheCheckCopesWithUnknownBuildsAndUnmanagedCores) {
  const ServerInstance server = created("fabric");
  // With a null build nothing can be compared, so the newest build is offered and the current one
  // stays empty.
  edit_metadata(server, [](CoreMetadata& metadata) { metadata.build = nullptr; });
  EXPECT_EQ(must(check_core_update(server.id)),
            (CoreUpdateCheck{true, std::nullopt, "0.16.100", "새 빌드가 있습니다: 0.16.100"}));

  services.route("/v2/versions/loader/1.19.4", {.body = "{}"});
  EXPECT_EQ(error_of(check_core_update(server.id)), "안정 Fabric Loader 버전을 찾지 못했습니다.");

  // For an unmanaged core the check returns the build as JSON text, quotes included, and names no
  // newest build. The emptied loader list from the step above is still being served and does not
  // turn this answer into an error.
  edit_metadata(server, [](CoreMetadata& metadata) {
    metadata.build = "7";
    metadata.managed_by_emberkeep = false;
  });
  EXPECT_EQ(
      must(check_core_update(server.id)),
      (CoreUpdateCheck{false, "\"7\"", std::nullopt, "이 코어는 Emberkeep 자동 업데이트 대상이 아닙니다."}));
}

// The flag and the core's name must both allow an update: the first server fails on the flag
// alone, the second on the name alone, and the third shows that setting the flag does not make
// forge updatable. No copy of the jar may be left by a refused update.
TEST_F(CoreReplacementTest, UpdatesOnlyManagedCores) {
  const ServerInstance servers[] = {created("paper"), created("paper"), created("forge")};
  edit_metadata(servers[0], [](CoreMetadata& metadata) { metadata.managed_by_emberkeep = false; });
  edit_metadata(servers[1], [](CoreMetadata& metadata) { metadata.core = "folia"; });
  edit_metadata(servers[2], [](CoreMetadata& metadata) { metadata.managed_by_emberkeep = true; });
  for (const ServerInstance& server : servers) {
    EXPECT_EQ(error_of(update(server)),
              "이 코어는 Emberkeep 자동 관리 대상이 아니므로 업데이트할 수 없습니다.");
    EXPECT_THAT(saved_jars(server), IsEmpty());
  }
}

// A missing core.json is not an error but means "not managed", while one that exists and cannot be
// read is reported with its cause. The expected errors are regular expressions that must match the
// whole message.
TEST_F(CoreReplacementTest, AMissingOrBrokenCoreJsonIsNamed) {
  struct Case {
    std::string name;
    std::function<void(const Path&)> spoil;
    std::string error;  // of both commands; empty: the core counts as not managed
  };
  const Case cases[] = {
      {"absent", [](const Path& file) { must(remove_file(file)); }, ""},
      {"not JSON", [&](const Path& file) { sandbox.write(file, "{\"core\": "); },
       "서버 폴더의 core.json을 읽지 못했습니다: .+ at line 1 column .+"},
      {"a folder",
       [&](const Path& file) {
         // The file has to go first, since a folder of the same name cannot be created while it
         // exists.
         must(remove_file(file));
         sandbox.write(file / "inside", "");
       },
       "서버 폴더의 core.json을 읽지 못했습니다: Is a directory .+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServerInstance server = created("paper");
    c.spoil(Path(server.path) / "core.json");
    if (c.error.empty()) {
      EXPECT_EQ(must(check_core_update(server.id)),
                (CoreUpdateCheck{false, std::nullopt, std::nullopt,
                                 "이 코어는 Emberkeep 자동 업데이트 대상이 아닙니다."}));
      EXPECT_EQ(error_of(update(server)),
                "이 코어는 Emberkeep 자동 관리 대상이 아니므로 업데이트할 수 없습니다.");
    } else {
      EXPECT_THAT(error_of(check_core_update(server.id)), testing::MatchesRegex(c.error));
      EXPECT_THAT(error_of(update(server)), testing::MatchesRegex(c.error));
    }
    EXPECT_THAT(saved_jars(server), IsEmpty());
  }
}

// The failed update saves a copy of `second_jar` and must remove it again. If it stayed, it would
// be newer than the copy of `first_jar`, and the rollback would pick the very jar that is already
// installed.
TEST_F(CoreReplacementTest, AFailedUpdateLeavesNoCopyThatHidesTheEarlierOne) {
  const ServerInstance server = created("paper");
  services.publish_newer_build(second_jar);
  must(update(server));
  const int failing = services.publish_newer_build(small_jar("third"));
  services.route("/objects/paper-1.19.4-" + std::to_string(failing) + ".jar", {.status = 503});
  EXPECT_THAT(error_of(update(server)), StartsWith(k_restored));
  EXPECT_EQ(jar_of(server), second_jar);
  EXPECT_THAT(saved_jars(server), ElementsAre(first_jar));

  must(roll_back(server));
  EXPECT_EQ(jar_of(server), first_jar);
  // A saved jar does not tell its build, so the rollback sets it to null, and the next check
  // offers an update without naming a current build.
  EXPECT_TRUE(must(read_core_metadata(server)).build.is_null());
  const CoreUpdateCheck check = must(check_core_update(server.id));
  EXPECT_TRUE(check.available);
  EXPECT_EQ(check.current, std::nullopt);

  // The rolled-back server can be brought to the newest working build again.
  services.route("/objects/paper-1.19.4-" + std::to_string(failing) + ".jar", {.body = small_jar("third")});
  must(update(server));
  EXPECT_EQ(jar_of(server), small_jar("third"));
}

TEST_F(CoreReplacementTest, AFailedAttemptThatCannotPutTheJarBackKeepsItsCopy) {
  const ServerInstance server = created("paper");
  // This is the address of build 100, the one the server was created from, so the route may change
  // only after creation. A folder with a file in it then takes the place of server.jar, and the
  // saved copy cannot be moved back over it. That copy is now the only whole jar left and must not
  // be cleaned up.
  services.route_to(k_paper_jar_path, [&](const LoggedRequest&) {
    must(remove_file(server_jar_path(server)));
    sandbox.write(server_jar_path(server) / "in the way", "");
    return Reply{.status = 503};
  });
  EXPECT_THAT(error_of(download(server)),
              StartsWith("코어 다운로드 실패 후 이전 JAR 복원에도 실패했습니다: "));
  EXPECT_THAT(saved_jars(server), ElementsAre(first_jar));
}

TEST_F(CoreReplacementTest, AServerStartedDuringTheDownloadKeepsItsJarAndBlocksEveryReplacement) {
  const ServerInstance server = created("paper");
  const auto files_before = sandbox.files_in(server.path);
  // The server counts as running only once the download has begun, so the check at the start
  // passes and the one before the swap has to catch it.
  during_next_download([&] { mark_running(server); });

  EXPECT_EQ(error_of(update(server)), "코어 다운로드 중 서버가 시작되어 JAR 교체를 취소했습니다.");
  // The server is still marked as running here, so these three are refused at the start, with a
  // different message.
  for (const auto& result : {download(server), update(server), roll_back(server)}) {
    EXPECT_EQ(error_of(result), "서버 실행 중에는 server.jar를 교체할 수 없습니다.");
  }
  EXPECT_EQ(jar_of(server), first_jar);
  // The cancelled update leaves its copy behind, and the refused commands add none.
  EXPECT_EQ(sandbox.files_in(server.path).size(), files_before.size() + 1) << "only one saved jar is new";
}

// While one command holds the server, download and rollback are refused with the text of the
// command that runs, not of the one that was asked for. The hold is per server: the download for
// `other` goes through at the same moment.
TEST_F(CoreReplacementTest, RefusesASecondReplacementOfTheSameJar) {
  const ServerInstance server = created("paper");
  const ServerInstance other = created("purpur");
  // Each refusal says what runs.
  const std::pair<std::function<Result<>()>, std::string> holders[] = {
      {[&] { return update(server); }, k_updating_core.refusal},
      {[&] { return download(server); }, k_downloading_core.refusal},
  };
  // Filled inside the reply handler and read by the test, hence behind a lock.
  Guarded<std::vector<std::string>> answers;
  for (const auto& [hold, refusal] : holders) {
    during_next_download([&] {
      *answers.lock() = {error_of(download(server)), error_of(roll_back(server)), error_of(download(other))};
    });

    // The command that holds the server must itself succeed, undisturbed by the attempts made in
    // the meantime.
    must(hold());
    EXPECT_THAT(*answers.lock(), ElementsAre(refusal, refusal, "(no error)"));
  }
}

// With a folder in the place of core.json, the new jar can be moved in but the metadata cannot be
// written after it. The test calls download because update reads core.json first and would stop
// there with another message.
TEST_F(CoreReplacementTest, AFailureAfterTheSwapPutsTheSavedJarBack) {
  const ServerInstance server = created("paper");
  services.publish_newer_build(second_jar);
  const Path metadata = Path(server.path) / "core.json";
  must(remove_file(metadata));
  sandbox.write(metadata / "in the way", "");

  EXPECT_THAT(error_of(download(server)), StartsWith(k_restored + "Is a directory"));
  EXPECT_EQ(jar_of(server), first_jar);
}

TEST_F(CoreReplacementTest, TheCopyOfTheOldJarIsWholeBeforeTheNewOneReplacesIt) {
  const ServerInstance server = created("paper");
  const Path jars = Path(server.path) / "backups/jars";
  // Compares the folder as well as the name, so that renames of copies below backups/jars are not
  // taken for the swap.
  const auto replaces_the_jar = [&](std::string_view to) {
    const Path target = path_from_utf8(std::string(to));
    return target.filename() == "server.jar" && target.parent_path() == Path(server.path);
  };
  // Stays empty if the hook never sees the swap, which a plain empty list could not tell from a
  // swap without a copy.
  std::optional<std::vector<std::string>> names_at_swap;
  std::vector<std::string> copies_at_swap;
  // Looks at the backups at the last moment before server.jar is replaced. Returning true lets the
  // rename go on; returning false makes it fail with an input/output error, as the second half of
  // this test uses it.
  before_rename = [&](std::string_view to) {
    if (replaces_the_jar(to)) {
      names_at_swap = sandbox.files_in(jars);
      copies_at_swap = saved_jars(server);
    }
    return true;
  };
  services.publish_newer_build(second_jar);
  must(download(server));
  ASSERT_TRUE(names_at_swap);
  ASSERT_EQ(names_at_swap->size(), 1U);
  // A final name, without a leading dot, and the full bytes of `first_jar` together show that the
  // copy was finished before the swap.
  EXPECT_FALSE(names_at_swap->front().starts_with(".")) << names_at_swap->front();
  EXPECT_THAT(copies_at_swap, ElementsAre(first_jar));
  EXPECT_EQ(jar_of(server), second_jar);

  // A copy that cannot be made whole stops the download before anything is replaced.
  before_rename = [&](std::string_view to) {
    return !path_from_utf8(std::string(to)).string().contains("backups");
  };
  services.publish_newer_build(small_jar("third"));
  const std::string refusal = error_of(download(server));
  // The hook is not a local of this test. Cleared here, it cannot refuse renames in the checks
  // below or after the test.
  before_rename = nullptr;
  EXPECT_THAT(refusal, StartsWith("Input/output error"));
  EXPECT_EQ(jar_of(server), second_jar);
  EXPECT_THAT(saved_jars(server), ElementsAre(first_jar));
  EXPECT_THAT(sandbox.files_in(server.path),
              testing::Not(testing::Contains(testing::HasSubstr("emberkeep"))));
}

TEST_F(CoreReplacementTest, TheSwapPutsTheOldJarBackWhenTheNewOneCannotBeMovedIn) {
  const ServerInstance server = created("paper");
  // Nothing ever writes this file, so moving it in must fail. The old jar then has to be back
  // under its own name, with no "previous" file left beside it.
  const Path never_downloaded = Path(server.path) / "never-downloaded.jar";
  EXPECT_THAT(
      error_of(install_downloaded_jar(app.state(), server.id, never_downloaded, server_jar_path(server))),
      StartsWith("다운로드한 JAR 적용에 실패했습니다: "));
  EXPECT_EQ(jar_of(server), first_jar);
  EXPECT_THAT(sandbox.files_in(server.path), testing::Not(testing::Contains(testing::HasSubstr("previous"))));
}

TEST_F(CoreReplacementTest, SaysSoWhenTheSavedJarCannotBePutBack) {
  const ServerInstance server = created("paper");
  // Deletes the saved copy during the download, so the restoring fails as well. The message joins
  // both causes with " / ", first the 503 and then the missing file. The jar itself was not
  // replaced yet and stays usable.
  services.route_to(k_paper_jar_path, [&](const LoggedRequest&) {
    must(remove_tree(Path(server.path) / "backups"));
    return Reply{.status = 503};
  });
  EXPECT_THAT(error_of(download(server)),
              testing::MatchesRegex(
                  "코어 다운로드 실패 후 이전 JAR 복원에도 실패했습니다: paper .*503.* / No such file.*"));
  EXPECT_EQ(jar_of(server), first_jar);
}

TEST_F(CoreReplacementTest, AnInstallerCoreIsRecordedAndRefused) {
  const ServerInstance server = sandbox.add_server("alpha", "forge");
  EXPECT_THAT(error_of(download(server)), StartsWith("Forge/NeoForge는 installer JAR 실행 방식입니다."));
  // The install mode is written to core.json although the download is refused.
  EXPECT_EQ(must(read_core_metadata(server)).install_mode, "installer");
}

TEST_F(CoreReplacementTest, AnExternalCoreTakesItsJarFromTheEnvironment) {
  const ServerInstance server = sandbox.add_server("alpha", "arclight");
  sandbox.write(Path(server.path) / "server.jar", first_jar);
  // Sets the variable for one download only; nullopt stands for an unset variable. The result is
  // worked out before `variable` goes out of scope.
  const auto download_with = [&](const std::optional<std::string>& jar_path) {
    const ScopedVariable variable("EMBERKEEP_EXTERNAL_JAR", jar_path);
    return error_of(download(server));
  };

  EXPECT_THAT(download_with(std::nullopt), StartsWith(k_restored + "외부 JAR 경로가 없습니다."));
  EXPECT_THAT(download_with(sandbox.write("text.jar", "text").string()),
              StartsWith(k_restored + "JAR ZIP 구조"));
  // Here source and target are the same file, which must come through the replacement unharmed.
  EXPECT_EQ(download_with((Path(server.path) / "server.jar").string()), "(no error)");
  EXPECT_EQ(jar_of(server), first_jar);
  EXPECT_EQ(download_with(sandbox.write("new.jar", second_jar).string()), "(no error)");
  EXPECT_EQ(jar_of(server), second_jar);
}

// Age is judged by write time, and only valid jars directly in backups/jars count.
TEST_F(CoreReplacementTest, RollsBackToTheNewestValidJar) {
  const ServerInstance server = sandbox.add_server();
  EXPECT_EQ(error_of(roll_back(server)), k_no_backup);

  // Neither of these may be used: the first is cut off after 50 bytes, the second is a whole jar
  // but lies in a subfolder.
  save_jar(server, "broken.jar", second_jar.substr(0, 50), 1);
  save_jar(server, "folder/server.jar", first_jar, 1);
  EXPECT_EQ(error_of(roll_back(server)), k_no_backup);

  // The 2-hour-old copy wins over the 3-hour-old one, although it has no .jar ending. The broken
  // file is only an hour old, so the newest file must be skipped for being invalid.
  save_jar(server, "a-newer", second_jar, 2);
  save_jar(server, "z-older.jar", first_jar, 3);
  must(roll_back(server));
  EXPECT_EQ(jar_of(server), second_jar);
}

#ifndef _WIN32  // a limit on the size of files is POSIX's
TEST_F(CoreReplacementTest, ACopyThatFailsHalfwayLeavesTheJarWhole) {
  const ServerInstance server = created("paper");
  save_jar(server, "large.jar", small_jar(std::string(1 << 20, 'x')), 1);
  const auto files_before = sandbox.files_in(server.path);

  // A limit on the size of files stands in for a full disk.
  rlimit usual;
  getrlimit(RLIMIT_FSIZE, &usual);
  // 1 << 16 allows 65,536 bytes per file, far below the 1 << 20 bytes packed into large.jar. Only
  // the soft limit is lowered: without privileges, a lowered hard limit could not be raised again.
  const rlimit small{1 << 16, usual.rlim_max};
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the rollback can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const auto result = roll_back(server);
  // Lifted before the checks, so that nothing else this process writes is cut off.
  setrlimit(RLIMIT_FSIZE, &usual);

  EXPECT_FALSE(result);
  EXPECT_TRUE(jar_of(server) == first_jar);
  // The half-written copy must be gone too, not only server.jar intact.
  EXPECT_EQ(sandbox.files_in(server.path), files_before);
}
#endif

}  // namespace
}  // namespace emberkeep::test
