/*
 * Checks that a save through a temporary file leaves the old content or the new, whatever stops it
 * midway. The tests set `before_disk_call`, which runs before each disk call of a save: returning
 * true lets the call through, false makes it fail, and raising SIGKILL ends the writer there. The
 * steps are positions in `k_calls`, so the first test pins that sequence and the later loops rely
 * on it. Each round starts from `reset_registry()` and then loads the registry to see which
 * content won.
 */
#include "commands/storage/atomic_write.h"

#include <gmock/gmock.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <functional>
#include <thread>

#include "commands/storage/registry.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using Servers = std::vector<ServerInstance>;

const Servers k_old = {sample_server("old", "/old")};
const Servers k_new = {sample_server("new", "/new"), sample_server("old", "/old")};

/// The calls that saving `k_new` makes, and how many of them it takes until the new content is in place.
const std::vector<std::string> k_calls = {"write", "write", "fsync", "rename", "fsync", "unlink"};
// Counts the calls up to and including the rename, at index 3. A writer stopped before call 3
// leaves `k_old`; one stopped before call 4, the second fsync, leaves `k_new`.
constexpr size_t k_calls_until_replaced = 4;

class AtomicWrite : public testing::Test {
 protected:
  /// The old content, beside what an earlier interrupted write has left.
  void reset_registry() {
    // The leftovers are planted after this save, because a save that succeeds leaves
    // `servers.json` alone in the folder.
    must(save_servers(k_old));
    sandbox.write("servers/servers.json.tmp", std::string(5000, 'x'));
    sandbox.write("servers/servers.json.previous", "[]");
  }

  // The hook is cleared before returning, so that the load and the next reset are neither counted,
  // failed nor killed.
  Result<> save_new(decltype(before_disk_call) hook) {
    before_disk_call = std::move(hook);
    Result<> saved = save_servers(k_new);
    before_disk_call = nullptr;
    return saved;
  }

  Sandbox sandbox;
};

TEST_F(AtomicWrite, SyncsAroundOneRenameAndLeavesOnlyTheTarget) {
  reset_registry();
  std::vector<std::string> calls;
  must(save_new([&](std::string_view call) {
    calls.emplace_back(call);
    return true;
  }));
  EXPECT_EQ(calls, k_calls);
  EXPECT_THAT(sandbox.files_in("servers"), ElementsAre("servers.json"));
  EXPECT_EQ(must(load_servers()), k_new);
}

TEST_F(AtomicWrite, AJarsTemporaryIsShortHiddenAndOneForEachName) {
  const Path folder = sandbox.path("plugins");
  const std::string longest = std::string(251, 'x') + ".jar";
  const Path partial = partial_file_beside(folder / longest);
  EXPECT_EQ(partial.parent_path(), folder);
  EXPECT_THAT(partial.filename().string(), testing::MatchesRegex(R"(\.emberkeep-[0-9a-f]{16}\.partial)"));
  EXPECT_EQ(partial_file_beside(folder / longest), partial);
  // The first name is as long as `longest` and differs only in the 251st character, so a temporary
  // named after a shortened prefix would collide.
  const std::string names[] = {std::string(250, 'x') + "y.jar", "x.jar", "X.jar", "x.jar.jar"};
  for (const std::string& name : names) EXPECT_NE(partial_file_beside(folder / name), partial) << name;
  EXPECT_NE(partial_file_beside(folder / "x.jar"), partial_file_beside(folder / "X.jar"));
}

#ifndef _WIN32  // fork
TEST_F(AtomicWrite, AWriterKilledAtAnyStepLeavesTheOldOrTheNewRegistry) {
  for (size_t step = 0; step < k_calls.size(); ++step) {
    SCOPED_TRACE("killed before call " + std::to_string(step));
    reset_registry();
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      size_t calls = 0;
      // With step 2, calls 0 and 1 go through and the process dies before the fsync. A child that
      // never gets that far exits normally, which the WIFSIGNALED check reports.
      std::ignore = save_new([&](auto) { return calls++ < step || std::raise(SIGKILL) == 0; });
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);

    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(sandbox.exists("servers/servers.json"));
    EXPECT_EQ(must(load_servers()), step < k_calls_until_replaced ? k_old : k_new);
  }
}
#endif

TEST_F(AtomicWrite, SucceedsExactlyWhenTheNewContentIsInPlace) {
  for (size_t step = 0; step < k_calls.size(); ++step) {
    SCOPED_TRACE("failing call " + std::to_string(step));
    reset_registry();
    size_t calls = 0;
    // Only the call at `step` fails; later ones work, so the save can still remove its temporary
    // file. Failures at 4 and 5 come after the rename and must count as success.
    const Result<> saved = save_new([&](auto) { return calls++ != step; });

    const bool is_replaced = step >= k_calls_until_replaced;
    EXPECT_EQ(error_of(saved), is_replaced ? "(no error)" : "Input/output error (os error 5)");
    EXPECT_EQ(must(load_servers()), is_replaced ? k_new : k_old);
    EXPECT_FALSE(sandbox.exists("servers/servers.json.tmp"));
  }
}

TEST_F(AtomicWrite, WritersOfOneFileNeverMixTheirContent) {
  std::vector<std::jthread> writers;
  for (const char letter : {'a', 'b', 'c', 'd'}) {
    writers.emplace_back([letter] {
      for (int round = 0; round < 5; ++round) {
        EXPECT_TRUE(write_file_atomic("core.json", std::string(4000, letter)));
        // A failed read gives an empty string, whose `content[0]` is the null character, so the
        // comparison below fails. Which letter is read stays open, as another thread may have
        // written last.
        const std::string content = read_file("core.json").value_or("");
        EXPECT_EQ(content, std::string(4000, content[0]));
      }
    });
  }
}

}  // namespace
}  // namespace emberkeep::test
