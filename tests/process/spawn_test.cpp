#include "platform/spawn.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>

#include <array>

#include "fixtures/fake_server/fake_server.h"
#include "platform/program_lookup.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr auto k_patience = 30s;

/// Starts a second process in the script's group and records its id.
constexpr const char* k_start_helper = "sleep 100 & echo $! > helper.tmp; mv helper.tmp helper.pid; ";

Launch script(const std::string& body) {
  return {.program = "sh", .arguments = {"-c", body}};
}

std::string read_all(const OutputPipe& pipe) {
  std::string text;
  std::array<char, 256> buffer;
  while (const size_t size = must(pipe.read(buffer))) text.append(buffer.data(), size);
  return text;
}

class Spawn : public testing::Test {
 protected:
  /// Runs `before`, starts the helper, runs `after`; returns once the helper is there.
  SpawnedProcess spawn_with_helper(const std::string& before, const std::string& after) {
    auto child = must(spawn_process(script(before + k_start_helper + after)));
    EXPECT_TRUE(wait_for([&] { return sandbox.exists("helper.pid"); }));
    return child;
  }

  bool is_helper_alive() { return is_process_alive(sandbox.path("helper.pid")); }

  Sandbox sandbox;
};

TEST_F(Spawn, GivesTheChildItsArgumentsFolderEnvironmentAndPipes) {
  const ScopedVariable kept("EK_KEPT", "kept");
  const ScopedVariable replaced("EK_REPLACED", "old");
  const Path program = sandbox.write_script(
      "work/program", R"(read line; printf '[%s]' "$@" "$line" "$EK_KEPT" "$EK_REPLACED"; pwd -P >&2)");
  const auto child = must(spawn_process({program, {"a b", "", "$(x);'"}, {{"EK_REPLACED", "new"}}}, "work"));

  must(child.process->write_input("typed\n"));
  EXPECT_EQ(read_all(child.standard_output), "[a b][][$(x);'][typed][kept][new]");
  EXPECT_EQ(read_all(child.standard_error), sandbox.path("work").string() + "\n");
}

TEST_F(Spawn, ChildInheritsNoStrayDescriptorAndNoSignalSetting) {
  const FileDescriptor inheritable(fcntl(STDERR_FILENO, F_DUPFD, 100));
  const auto child = must(spawn_process(script("test -e /proc/$$/fd/100 && exit 1; kill -PIPE $$")));
  EXPECT_EQ(must(child.process->wait_for(k_patience)), 128 + SIGPIPE);
}

TEST_F(Spawn, FailsWithTheSystemsReason) {
  const Path not_a_program = sandbox.write("data.txt", "");
  EXPECT_THAT(error_of(spawn_process({"no-such-program"})), HasSubstr("(os error 2)"));
  EXPECT_THAT(error_of(spawn_process({not_a_program})), HasSubstr("(os error 13)"));
  EXPECT_THAT(error_of(spawn_process({"true"}, "no-such-folder")), HasSubstr("(os error 2)"));
  EXPECT_THAT(error_of(spawn_process({"true", {std::string("a\0b", 3)}})), HasSubstr("(os error 22)"));
}

TEST_F(Spawn, KeepsTheExitCodeAndSurvivesUseAfterTheEnd) {
  const auto process = must(spawn_process(script("read code; exit $code"))).process;
  EXPECT_EQ(must(process->try_wait()), std::nullopt);
  must(process->write_input("7\n"));
  EXPECT_EQ(must(process->wait_for(k_patience)), 7);

  must(process->kill());
  EXPECT_EQ(must(process->try_wait()), 7);
  EXPECT_THAT(error_of(process->write_input("late\n")), HasSubstr("Broken pipe"));
}

TEST_F(Spawn, GracefulEndReachesTheWholeGroup) {
  const auto child = must(spawn_process(script(
      "trap 'exit 3' TERM; sh -c 'echo $$ > helper.tmp; mv helper.tmp helper.pid; exec sleep 100' & wait")));
  ASSERT_TRUE(wait_for([&] { return sandbox.exists("helper.pid"); }));
  must(child.process->terminate());
  EXPECT_EQ(must(child.process->wait_for(k_patience)), 3);
  EXPECT_FALSE(is_helper_alive());
}

TEST_F(Spawn, ForceEndsAGroupThatIgnoresTheGracefulEnd) {
  const auto child = spawn_with_helper("trap '' TERM; ", "wait");
  must(child.process->terminate());
  EXPECT_EQ(must(child.process->wait_for(200ms)), std::nullopt);

  must(child.process->kill());
  EXPECT_EQ(must(child.process->wait_for(k_patience)), 128 + SIGKILL);
  EXPECT_FALSE(is_helper_alive());
}

TEST_F(Spawn, HasNotEndedWhileAProcessOutlivesTheLeader) {
  const auto child = spawn_with_helper("echo $$ > leader.pid; ", "exit 4");
  ASSERT_TRUE(wait_for([&] { return !is_process_alive(sandbox.path("leader.pid")); }));
  EXPECT_EQ(must(child.process->try_wait()), std::nullopt);

  must(child.process->kill());
  EXPECT_EQ(must(child.process->wait_for(k_patience)), 4);
  EXPECT_FALSE(is_helper_alive());
}

TEST_F(Spawn, WritingToAChildThatDoesNotReadGivesUp) {
  const auto child = must(spawn_process({"sleep", {"100"}}));
  EXPECT_FALSE(child.process->write_input(std::string(4 << 20, 'x')));
  must(child.process->kill());
}

TEST_F(Spawn, CaptureReadsBothStreamsBeyondThePipeSize) {
  const auto output = must(run_and_capture(
      script("cat; head -c 2000000 /dev/zero >&2; head -c 200000 /dev/zero; exit 1"), k_patience));
  EXPECT_EQ(output.standard_output.size(), 200000);
  EXPECT_EQ(output.standard_error.size(), 1 << 20);
}

TEST_F(Spawn, CaptureEndsAGroupThatOutlastsTheLimit) {
  EXPECT_THAT(error_of(run_and_capture(script(std::string(k_start_helper) + "wait"), 2s)),
              HasSubstr("timed out"));
  EXPECT_FALSE(is_helper_alive());
}

TEST_F(Spawn, LooksUpBareNamesOnTheChildsPathFirstAndNeverInTheWorkingFolder) {
  sandbox.write_script("tool", "");
  sandbox.write("not-executable/tool", "");
  sandbox.write("folder/tool/file", "");
  const Path own = sandbox.write_script("own/tool", "");
  const Path given = sandbox.write_script("given/tool", "");
  const ScopedVariable search_path("PATH", ":not-executable:folder:" + own.parent_path().string());

  EXPECT_EQ(must(resolve_program({"tool"})), own);
  EXPECT_EQ(must(resolve_program({"tool", {}, {{"PATH", given.parent_path()}}})), given);
  EXPECT_EQ(must(resolve_program({"given/tool"})), given);
}

}  // namespace
}  // namespace emberkeep::test
