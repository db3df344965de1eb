#include <gmock/gmock.h>
#include <windows.h>

#include <string>

#include "commands/models/runtime_config.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "commands/settings/start_script.h"
#include "commands/storage/registry.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/wait_for.h"
#include "platform/windows/wide_text.h"

// start.bat on a Korean Windows, whose cmd reads batch files in code page 949 (these tests run in a Korean
// locale, see cmake/windows): a Java in a folder with a Hangul name starts; a script whose Java is not found
// ends.
namespace emberkeep::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(KoreanWindows, CmdReadsBatchFilesInCodePage949) {
  ASSERT_EQ(::GetOEMCP(), 949u) << "the tests' locale is not Korean";
}

TEST(KoreanWindows, AStartBatThatNamesAJavaInAHangulFolderStartsIt) {
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox);
  const Path folder = server.path;
  // "자바": the fake JDK's java.exe copied to ...\자바\jdk-21\bin.
  const Path java = sandbox.path(L"\xc790\xbc14\\jdk-21\\bin\\java.exe");
  must(create_folders(java.parent_path()));
  must(copy_file_over(windows::path_from_utf8(*fake_server_java()), java));
  const RuntimeConfig config{
      .java_path = windows::utf8_of_path(java), .ram_mb = 64, .port = server.port, .pre_touch_memory = false};
  sandbox.write(folder / "runtime.json", serialize_runtime_config(config));
  std::filesystem::remove(folder / "server.jar");  // start.bat is all that starts it
  must(write_start_script(folder, config));

  const std::string script = sandbox.read(folder / "start.bat");
  EXPECT_THAT(script, HasSubstr("\\\xC0\xDA\xB9\xD9\\jdk-21\\")) << "the folder's name in code page 949";
  EXPECT_THAT(script, Not(HasSubstr("chcp")));

  RecordingApp app;
  const Result<ServerInstance> started = start_server(app.handle(), "alpha");
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(wait_for_console(server, "Done ("))
      << must(read_file(folder / "logs" / "emberkeep-console.log"));
  const Result<ServerInstance> stopped = stop_server(app.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(wait_for_console(server, "All dimensions are saved"));
  EXPECT_TRUE(wait_for([&] { return !is_fake_server_alive(server); }));
}

// The start.bat of an earlier version, in UTF-8, which cmd here reads in 949: its Java is not found, and the
// script, left waiting at its `pause`, is not taken for a running server.
TEST(KoreanWindows, AScriptWhoseJavaIsNotFoundEndsAsAnError) {
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox);
  const Path folder = server.path;
  std::filesystem::remove(folder / "server.jar");
  sandbox.write(
      folder / "start.bat",
      "@echo off\r\ncd /d \"%~dp0\"\r\n\"C:\\\xEC\x9E\x90\xEB\xB0\x94\\jdk-21\\bin\\java.exe\" -jar "
      "\"server.jar\" nogui\r\npause\r\n");
  RecordingApp app;
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  EXPECT_TRUE(wait_for([&] { return !is_server_running(app.state(), "alpha"); }));
  EXPECT_EQ(must(find_server("alpha")).status, "error");
  // cmd's own message, read in 949: "... 인식할 수 없습니다."
  EXPECT_TRUE(wait_for_console(
      server,
      "\xEC\x9D\xB8\xEC\x8B\x9D\xED\x95\xA0 \xEC\x88\x98 \xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4"));
}

}  // namespace
}  // namespace emberkeep::test
