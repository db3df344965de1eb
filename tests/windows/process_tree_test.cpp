#include <gmock/gmock.h>
#include <windows.h>

#include <string>

#include "platform/earlier_process.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "platform/spawn.h"
#include "platform/windows/wide_text.h"
#include "windows/scratch_folder.h"

// The request to end (Ctrl+C on the program's own console) and the forced end reach every process that a
// started program starts in turn, also through cmd and a batch file; a tree that an earlier run started is
// found again by its leader's start.
namespace emberkeep {
namespace {

using namespace std::chrono_literals;
using testing::StartsWith;

/// What the fake server ends with on Ctrl+C, as a Java runtime does.
constexpr int k_interrupted = 130;

Path fake_server_program() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return Path(self).parent_path() / L"windows_fake_server.exe";
}

std::optional<int> code_of(const Result<std::optional<int>>& waited) {
  return waited ? *waited : std::optional(-1000);
}

/// Reads lines until one starts with `prefix`; gives that line without its line end.
std::string read_until(const OutputPipe& pipe, std::string_view prefix) {
  std::string text;
  char buffer[64];
  for (int reads = 0; reads < 1000; ++reads) {
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      if (text.compare(start, prefix.size(), prefix) == 0) return text.substr(start, end - start);
    }
    const Result<size_t> size = pipe.read(buffer);
    if (!size || *size == 0) break;
    text.append(buffer, *size);
  }
  return "<not found in: " + text + ">";
}

/// Starts a sleeping copy through the fake server and gives its id.
DWORD spawn_helper(SpawnedProcess& child, std::string_view how = "spawn") {
  EXPECT_TRUE(child.process->write_input(std::string(how) + "\n"));
  const std::string line = read_until(child.standard_output, "spawned ");
  EXPECT_THAT(line, StartsWith("spawned "));
  return line.starts_with("spawned ") ? static_cast<DWORD>(std::stoul(line.substr(8))) : 0;
}

bool is_alive(DWORD process_id) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, process_id);
  if (process == nullptr) return false;
  const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return alive;
}

/// Whether the process ends within a few seconds.
bool ends_soon(DWORD process_id) {
  for (int round = 0; round < 100; ++round) {
    if (!is_alive(process_id)) return true;
    ::Sleep(50);
  }
  return false;
}

/// Whether this runs under wine, where a program that a console program starts while its streams are pipes
/// often joins no console.
bool is_wine() {
  const HMODULE system = ::GetModuleHandleW(L"ntdll.dll");
  return system != nullptr && ::GetProcAddress(system, "wine_get_version") != nullptr;
}

TEST(WindowsProcessTree, TheRequestToEndReachesEveryProcessAndSparesThisOne) {
  SpawnedProcess child = *spawn_process({.program = fake_server_program().string()});
  const DWORD helper = spawn_helper(child);
  ASSERT_TRUE(is_alive(helper));
  const Result<> asked = child.process->terminate();
  ASSERT_TRUE(asked) << asked.error();
  EXPECT_TRUE(ends_soon(static_cast<DWORD>(child.process->identity()->process_id)));
  if (is_wine()) {
    // The helper joined the console, or not: wine does not always let it.
    EXPECT_TRUE(child.process->kill());
  }
  EXPECT_TRUE(ends_soon(helper));
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(k_interrupted));
  // This process was on that console for a moment and is still here; so is a second request.
  EXPECT_TRUE(child.process->terminate()) << "nothing to do once ended";

  SpawnedProcess stubborn = *spawn_process({.program = fake_server_program().string()});
  const DWORD stubborn_helper = spawn_helper(stubborn, "spawn stubborn");
  ASSERT_TRUE(stubborn.process->terminate());
  EXPECT_EQ(code_of(stubborn.process->wait_for(500ms)), std::nullopt) << "its helper ignores the request";
  EXPECT_TRUE(is_alive(stubborn_helper));
  EXPECT_TRUE(stubborn.process->kill());
  EXPECT_EQ(code_of(stubborn.process->wait_for(10s)), std::optional(k_interrupted));
  EXPECT_TRUE(ends_soon(stubborn_helper));
}

TEST(WindowsProcessTree, ATreeStartedThroughCmdAndABatchFileEndsWholeByForce) {
  const test::ScratchFolder scratch;
  // The server's own start script, as a server folder holds one, in a folder with Hangul in its name.
  const std::string script = "@echo off\r\n\"" + windows::utf8_of_path(fake_server_program()) + "\" %*\r\n";
  ASSERT_TRUE(write_file(scratch.path() / L"start.bat", script));
  SpawnedProcess child = *spawn_process(
      {.program = "cmd", .arguments = {"/D", "/S", "/C", "call \"start.bat\""}}, scratch.path());
  const DWORD helper = spawn_helper(child);
  EXPECT_TRUE(child.process->write_input("say 안녕\n"));
  EXPECT_EQ(read_until(child.standard_output, "안"), "안녕");
  EXPECT_EQ(code_of(child.process->wait_for(200ms)), std::nullopt);

  const std::optional<ProcessIdentity> leader = child.process->identity();
  ASSERT_TRUE(leader);
  EXPECT_TRUE(child.process->kill());
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(137));
  EXPECT_TRUE(ends_soon(helper)) << "nothing is left running";
  EXPECT_FALSE(process_start_time(static_cast<pid_t>(leader->process_id)));
}

TEST(WindowsProcessTree, AnEarlierTreeIsFoundOnlyWithItsStartTimeAndEndsWithTheLastOfIt) {
  SpawnedProcess child = *spawn_process({.program = fake_server_program().string()});
  const DWORD helper = spawn_helper(child, "spawn stubborn");
  const ProcessIdentity leader = child.process->identity().value();
  EXPECT_EQ(process_start_time(static_cast<pid_t>(leader.process_id)), std::optional(leader.start_time));
  EXPECT_EQ(has_live_member(static_cast<pid_t>(leader.process_id)), true);

  ProcessIdentity later = leader;
  ++later.start_time;
  EXPECT_EQ(find_process_group(later), nullptr) << "a process that began at another time is another process";
  const auto found = find_process_group(leader);
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(found->has_input());
  EXPECT_EQ(found->identity(), leader);

  ASSERT_TRUE(found->terminate());
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::nullopt) << "the helper still runs";
  EXPECT_EQ(code_of(found->wait_for(300ms)), std::nullopt);
  EXPECT_TRUE(is_alive(helper));
  EXPECT_EQ(has_live_member(static_cast<pid_t>(leader.process_id)), true) << "the helper outlives its leader";

  EXPECT_TRUE(found->kill());
  EXPECT_EQ(code_of(found->wait_for(10s)), std::optional(0));
  EXPECT_TRUE(ends_soon(helper));
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(k_interrupted));
  EXPECT_EQ(find_process_group(leader), nullptr);
  EXPECT_EQ(has_live_member(static_cast<pid_t>(leader.process_id)), false);
  EXPECT_TRUE(found->kill()) << "an ended tree is ended no more";
}

}  // namespace
}  // namespace emberkeep
