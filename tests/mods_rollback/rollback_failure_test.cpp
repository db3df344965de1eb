/*
 * Makes an install fail and then one step of its automatic rollback too, and checks that both
 * errors are reported and that a later recovery finishes the work. The install fails on a wrong
 * checksum, the rollback on an `unlink` replaced at link time, which refuses lock files while a
 * flag is set.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "commands/mods/install_mark.h"
#include "commands/mods/mods_transaction.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace {

/// While set, deleting a lock file fails.
bool lock_files_stay = false;

}  // namespace

extern "C" {
decltype(unlink) __real_unlink;

// With the linker option `--wrap=unlink`, calls to `unlink` arrive here and `__real_unlink` is the
// C library's own. Both names need C linkage to be found.
int __wrap_unlink(const char* path) {
  if (lock_files_stay && std::string_view(path).ends_with("modpack-lock.json")) {
    errno = EIO;
    return -1;
  }
  return __real_unlink(path);
}
}

namespace emberkeep::test {
namespace {

TEST(ModsRollback, AFailedRestoreStepIsReportedAfterTheInstallError) {
  const Sandbox sandbox;
  const RecordingApp app;
  ServiceFixture services;
  std::vector<ModrinthProject> projects = default_modrinth_projects();
  // 128 hex digits are the right length for a SHA-512, so the download is refused for its content
  // and not for a malformed checksum.
  projects[1].versions[0].sha512 = std::string(128, 'f');
  services.serve_modrinth(projects);
  const ServerInstance server = sandbox.add_server("alpha", "fabric");
  sandbox.write(Path(server.path) / "mods/a.jar", "a");
  sandbox.write(Path(server.path) / "modpack-lock.json", "{}");

  lock_files_stay = true;
  const auto answer = install_mods(app.state(), server.id);
  // Cleared before the recovery below, which has to deal with the same lock file.
  lock_files_stay = false;
  EXPECT_EQ(error_of(answer),
            "추천 모드 설치 실패 후 자동 원복에도 실패했습니다: Jade SHA-512 검증에 실패해 파일을 설치하지 "
            "않았습니다. / "
            "실패한 모드 잠금 파일 정리에 실패했습니다: Input/output error (os error 5)");
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "mods"), testing::ElementsAre("a.jar"))
      << "the steps before the failed one were done";

  // The mark stays, so the next start puts the rest back.
  ASSERT_TRUE(sandbox.exists(Path(server.path) / k_install_mark_file));
  recover_interrupted_mods_install(Path(server.path));
  EXPECT_FALSE(sandbox.exists(Path(server.path) / k_install_mark_file));
  EXPECT_EQ(sandbox.read(Path(server.path) / "modpack-lock.json"), "{}");
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "mods"), testing::ElementsAre("a.jar"));
}

}  // namespace
}  // namespace emberkeep::test
