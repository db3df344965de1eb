/*
 * Makes the move that puts the map plugin in place fail on demand, and checks that a failed
 * install changes nothing and a later one works. The linker directs the program's rename, or the
 * MoveFileExW import on Windows, to a wrapper that fails for one target name while a flag is set
 * and otherwise passes the call on.
 */
#include <gmock/gmock.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "commands/plugins/map_plugin_install.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace {

/// While set, putting a file in place as EmberkeepMap.jar fails.
bool renames_fail = false;

}  // namespace

#ifdef _WIN32
// The Windows layer's MoveFileExW, through its import entry (--wrap=__imp_MoveFileExW).
extern "C" {
extern decltype(&MoveFileExW) __real___imp_MoveFileExW;

namespace {

BOOL WINAPI move_file(LPCWSTR from, LPCWSTR to, DWORD flags) {
  // The separator is part of the match, so a name that merely ends in the same letters still
  // moves.
  if (renames_fail && std::wstring_view(to).ends_with(L"\\EmberkeepMap.jar")) {
    ::SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return __real___imp_MoveFileExW(from, to, flags);
}

}  // namespace

// A pointer variable and not a function, because the wrapped symbol is the import entry that
// callers read the address from.
decltype(&MoveFileExW) __wrap___imp_MoveFileExW = move_file;
}
#else
extern "C" {
decltype(rename) __real_rename;

int __wrap_rename(const char* from, const char* to) {
  if (renames_fail && std::string_view(to).ends_with("/EmberkeepMap.jar")) {
    // Callers read the reason from errno, as after a real failure.
    errno = EIO;
    return -1;
  }
  return __real_rename(from, to);
}
}
#endif

namespace emberkeep::test {
namespace {

using testing::ElementsAre;

TEST(FailedMapInstall, AFailedRenameLeavesThePreviousJarsAndNoTemporaryFile) {
  const Sandbox sandbox;
  const RecordingApp app;
  const ServerInstance server = sandbox.add_server("alpha");
  const Path plugins = Path(server.path) / "plugins";
  sandbox.write(plugins / "EmberkeepMap.jar", "previous");
  sandbox.write(plugins / "EmberkeepMap-2.0.jar", "older");

  renames_fail = true;
  const auto installed = install_dynmap_plugin(app.state(), "alpha");
  // Cleared before the first check, so the second install runs with working renames.
  renames_fail = false;
  EXPECT_FALSE(installed);
  EXPECT_THAT(sandbox.files_in(plugins), ElementsAre("EmberkeepMap-2.0.jar", "EmberkeepMap.jar"));
  EXPECT_EQ(sandbox.read(plugins / "EmberkeepMap.jar"), "previous");

  // The next try succeeds and the mark was given back.
  EXPECT_TRUE(install_dynmap_plugin(app.state(), "alpha"));
  // A successful install also removes the older jar with a version in its name.
  EXPECT_THAT(sandbox.files_in(plugins), ElementsAre("EmberkeepMap.jar"));
}

}  // namespace
}  // namespace emberkeep::test
