#include <gmock/gmock.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/files.h"
#include "platform/spawn.h"

// Programs on Windows, with the fake server beside this test program (tests/windows/fake_server): their
// streams, their exit codes, and the job and tree that hold whatever they start.
namespace emberkeep {
namespace {

using namespace std::chrono_literals;

Launch fake_server(std::vector<std::string> arguments = {}) {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  const Path program = Path(self).parent_path() / L"windows_fake_server.exe";
  return Launch{.program = program.string(), .arguments = std::move(arguments)};
}

/// The exit code, none while running, and -1000 for a failure.
std::optional<int> code_of(const Result<std::optional<int>>& waited) {
  return waited ? *waited : std::optional(-1000);
}

/// Reads the pipe to its end.
std::string read_all(const OutputPipe& pipe) {
  std::string text;
  char buffer[256];
  for (int reads = 0; reads < 10'000; ++reads) {
    const Result<size_t> size = pipe.read(buffer);
    if (!size || *size == 0) break;
    text.append(buffer, *size);
  }
  return text;
}

/// Reads the pipe until the fake server has said "ready" (or up to 100 reads).
std::string read_until_ready(const OutputPipe& pipe) {
  std::string text;
  char buffer[16];
  for (int reads = 0; reads < 100 && !text.ends_with("ready\r\n"); ++reads) {
    const Result<size_t> size = pipe.read(buffer);
    if (!size || *size == 0) break;
    text.append(buffer, *size);
  }
  return text;
}

TEST(WindowsProcess, TalksThroughItsStreamsAndGivesItsExitCode) {
  SpawnedProcess child = *spawn_process(fake_server());
  ASSERT_TRUE(child.process->has_input());
  EXPECT_TRUE(child.process->write_input("say \xec\x95\x88\xeb\x85\x95\nwarn careful\n"));  // "안녕"
  EXPECT_TRUE(child.process->write_input("exit 3\n"));
  EXPECT_EQ(read_all(child.standard_output), "ready\r\n\xec\x95\x88\xeb\x85\x95\r\n");
  EXPECT_EQ(read_all(child.standard_error), "careful\r\n") << "a Windows program ends its lines so";
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(3));
  EXPECT_EQ(code_of(child.process->try_wait()), std::optional(3)) << "the code stays";
  EXPECT_TRUE(child.process->kill()) << "nothing to do once ended";
  EXPECT_FALSE(child.process->write_input("say late\n")) << "nobody reads any more";
}

TEST(WindowsProcess, WritesBeyondThePipeSizeToAReaderAndGivesUpOnOneThatStopped) {
  // Lines the fake server ignores, many times its pipe's size.
  std::string lines;
  for (int line = 0; line < 16'000; ++line) lines += std::string(63, 'x') + "\n";
  SpawnedProcess reader = *spawn_process(fake_server());
  const Result<> written = reader.process->write_input(lines + "exit 5\n");
  EXPECT_TRUE(written) << written.error();
  EXPECT_EQ(code_of(reader.process->wait_for(10s)), std::optional(5));

  SpawnedProcess sleeper = *spawn_process(fake_server({"sleep"}));
  const auto before = std::chrono::steady_clock::now();
  const Result<> refused = sleeper.process->write_input(lines);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "프로세스가 입력을 읽지 않습니다.");
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
  EXPECT_FALSE(sleeper.process->write_input(lines)) << "and so does the next write";
  EXPECT_TRUE(sleeper.process->kill());
  EXPECT_EQ(code_of(sleeper.process->wait_for(10s)), std::optional(137));
}

TEST(WindowsProcess, IsKilledWhileRunning) {
  SpawnedProcess child = *spawn_process(fake_server());
  // Killed only once it runs for sure (on a loaded machine its start may take longer than any wait).
  ASSERT_EQ(read_until_ready(child.standard_output), "ready\r\n");
  EXPECT_EQ(code_of(child.process->wait_for(100ms)), std::nullopt);
  EXPECT_TRUE(child.process->kill());
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(137));
  EXPECT_EQ(read_all(child.standard_output), "") << "the stream ends with it";
}

TEST(WindowsProcess, HasEndedOnlyWhenEverythingItStartedHasAndIsKilledWithIt) {
  SpawnedProcess child = *spawn_process(fake_server());
  EXPECT_TRUE(child.process->write_input("spawn\nexit 0\n"));
  // The sleeping copy has the same output; the leader's lines are all there is to read.
  std::string text;
  char buffer[64];
  for (int reads = 0; reads < 100 && !(text.contains("spawned ") && text.ends_with("\r\n")); ++reads) {
    const Result<size_t> size = child.standard_output.read(buffer);
    if (!size || *size == 0) break;
    text.append(buffer, *size);
  }
  EXPECT_THAT(text, testing::StartsWith("ready\r\nspawned "));
  EXPECT_EQ(code_of(child.process->wait_for(300ms)), std::nullopt) << "the sleeping copy is still running";
  const std::optional<ProcessIdentity> identity = child.process->identity();
  ASSERT_TRUE(identity);
  EXPECT_GT(identity->process_id, 0);
  EXPECT_TRUE(child.process->kill());
  EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(0)) << "the leader's own code";
}

TEST(WindowsProcess, RunAndCaptureGivesTheOutputOrFailsPastItsLimit) {
  const Result<CapturedOutput> quick = run_and_capture(fake_server(), 10s);
  ASSERT_TRUE(quick) << quick.error();
  EXPECT_EQ(quick->standard_output, "ready\r\n") << "its input is empty";
  EXPECT_EQ(quick->standard_error, "");

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(run_and_capture(fake_server({"sleep"}), 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "the sleeper was ended, not waited for";

  EXPECT_FALSE(spawn_process(Launch{.program = "no-such-program-anywhere"}));
}

}  // namespace
}  // namespace emberkeep

namespace emberkeep {
namespace {

std::atomic<int> g_own_interrupts = 0;

BOOL WINAPI count_own_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  ++g_own_interrupts;
  return TRUE;
}

// The request to end is typed into the program's console by a helper process (this test program in its
// hidden mode): the program ends as on Ctrl+C, and this process gets no Ctrl+C and keeps its console and
// its handlers. What only a real Windows can show: that its handlers also stay after the visit of a console
// (wine does not reset them on AttachConsole as Windows 8 and later do).
TEST(WindowsProcess, TheRequestToEndComesFromAHelperAndLeavesThisProcessAlone) {
  ASSERT_TRUE(::SetConsoleCtrlHandler(count_own_interrupt, TRUE));
  const UINT own_code_page = ::GetConsoleCP();
  for (int round = 0; round < 2; ++round) {
    SpawnedProcess child = *spawn_process(fake_server());
    ASSERT_EQ(read_until_ready(child.standard_output), "ready\r\n");
    const Result<> sent = child.process->terminate();
    ASSERT_TRUE(sent) << sent.error();
    EXPECT_EQ(code_of(child.process->wait_for(10s)), std::optional(130)) << "ended as on Ctrl+C, round " << round;
  }
  ::Sleep(500);
  EXPECT_EQ(g_own_interrupts.load(), 0);
  EXPECT_EQ(::GetConsoleCP(), own_code_page);
  ::SetConsoleCtrlHandler(count_own_interrupt, FALSE);
}

}  // namespace
}  // namespace emberkeep
