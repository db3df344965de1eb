/*
 * Drives the server list in servers/servers.json through its load, find, upsert, status, remove
 * and update functions, and compares both the answers and the file left on disk. The fixture loads
 * the list once before each test, so the tests start after any first-time work. The main rules
 * under test are that a list which cannot be read is left untouched, that a missing one comes back
 * from its previous copy, and that changes made at the same time by threads or processes are not
 * lost. The last test picks names and folders for new servers against that same list.
 */
#include "commands/storage/registry.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "commands/storage/server_allocation.h"
#include "fixtures/support/damaged_registry.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* k_file = "servers/servers.json";
constexpr const char* k_not_found = "서버를 찾을 수 없습니다.";

/// A registry whose migration is done.
class Registry : public testing::Test {
 protected:
  // Members are built before this body runs, so the sandbox is in place when the list is first
  // loaded.
  Registry() { must(load_servers()); }

  Sandbox sandbox;
};

TEST_F(Registry, StartsEmptyAndKnowsNoServer) {
  EXPECT_THAT(must(load_servers()), IsEmpty());
  EXPECT_EQ(error_of(find_server("a")), k_not_found);
  EXPECT_EQ(error_of(remove_server("a")), k_not_found);
  // Loading and a failed removal create no file, whereas the failed status change below does write
  // an empty list.
  EXPECT_FALSE(sandbox.exists(k_file));
  EXPECT_EQ(error_of(store_server_status("a", "running")), k_not_found);
  EXPECT_EQ(sandbox.read(k_file), "[]");
}

TEST_F(Registry, NewEntriesGoFirstAndOthersKeepTheirPlace) {
  const ServerInstance oldest = sandbox.add_server("a");
  // Ids differ by case, so "A" is a second server and not a change to "a".
  ServerInstance middle = sandbox.add_server("A");
  const ServerInstance newest = sandbox.add_server("b");
  // The upsert matches by id and must leave the changed entry in the middle instead of moving it
  // to the front like a new one.
  middle.port = 1;
  must(upsert_server(middle));
  EXPECT_THAT(must(load_servers()), ElementsAre(newest, middle, oldest));
  EXPECT_EQ(must(find_server("a")), oldest);

  EXPECT_EQ(must(remove_server("A")), middle);
  EXPECT_THAT(must(load_servers()), ElementsAre(newest, oldest));
  EXPECT_THAT(sandbox.read(k_file), testing::StartsWith("[\n  {\n    \"id\": \"b\",\n"));
}

TEST_F(Registry, OnlyRunningStampsTheLastStart) {
  sandbox.add_server("a");
  // The status is compared exactly: "Running" is stored but sets no start time.
  EXPECT_EQ(must(store_server_status("a", "Running")).last_started_at, std::nullopt);
  ServerInstance server = must(store_server_status("a", "running"));
  EXPECT_NE(server.last_started_at, std::nullopt);

  must(store_server_status("a", "error"));
  // Comparing the whole record shows that "error" changed the status alone and kept the earlier
  // start time.
  server.status = "error";
  EXPECT_EQ(must(find_server("a")), server);
}

TEST_F(Registry, AFileThatCannotBeReadIsNeverOverwritten) {
  // With a valid previous copy at hand, quietly falling back to it would let the upsert succeed
  // and replace the unreadable content.
  sandbox.write("servers/servers.json.previous", "[]");
  // Places are counted in characters from 1. In the last case the bad byte follows a bracket, a
  // quote and one three-byte character, so it is the 4th character although it is the 6th byte.
  const std::pair<const char*, const char*> cases[] = {
      {"", "(servers.json, 1번째 줄 1번째 글자): "},
      {"[\n \"a\"]",
       "(servers.json, 2번째 줄 2번째 글자): invalid type: string, expected struct ServerInstance"},
      {"[\"가\xFF\"]", "(servers.json, 1번째 줄 4번째 글자): stream did not contain valid UTF-8"},
  };
  for (const auto& [content, error] : cases) {
    sandbox.write(k_file, content);
    EXPECT_THAT(error_of(upsert_server(sample_server("a", "/a"))), HasSubstr(error));
    EXPECT_EQ(sandbox.read(k_file), content);
  }

  // A link to itself cannot be opened even by root, yet it is not "not found".
  must(remove_file(k_file));
  std::filesystem::create_symlink("servers.json", k_file);
  // Error 40 is ELOOP on Linux. Taking it for a missing file would bring in the previous copy,
  // which is still there, and replace the link.
  EXPECT_THAT(error_of(upsert_server(sample_server("a", "/a"))), HasSubstr("(os error 40)"));
  EXPECT_TRUE(std::filesystem::is_symlink(k_file));
}

TEST_F(Registry, OneDamagedEntryFailsEveryOperationByItsPlaceAndNoneWritesTheFile) {
  sandbox.write(k_file, k_damaged_registry);
  const auto keep_all = [](std::vector<ServerInstance>&) {};
  const auto drop_beta = [](std::vector<ServerInstance>& servers) { std::erase(servers, servers[1]); };
  // Reads, changes and folder allocation are mixed on purpose: even a call that names another
  // entry, or an update that changes nothing, has to give the same answer.
  const std::string answers[] = {
      error_of(load_servers()),
      error_of(find_server("alpha")),
      error_of(upsert_server(sample_server("new", "/new"))),
      error_of(store_server_status("alpha", "running")),
      error_of(remove_server("gamma")),
      error_of(update_servers(keep_all)),
      error_of(update_servers(drop_beta)),
      error_of(repair_servers(drop_beta)),
      error_of(allocate_server_folder("new")),
  };
  EXPECT_THAT(answers, testing::Each(std::string(k_damaged_registry_answer)));
  EXPECT_EQ(sandbox.read(k_file), k_damaged_registry);
  // No sibling whose name starts with "servers.json." may appear either, so a refused operation
  // leaves neither a temporary file nor a previous copy.
  EXPECT_THAT(sandbox.files_in("servers"),
              testing::Not(testing::Contains(testing::HasSubstr("servers.json."))));
}

TEST_F(Registry, AMissingFileIsRestoredFromThePreviousCopy) {
  const ServerInstance server = sandbox.add_server();
  // After the rename the entry exists only in the previous copy, so the load below can get it from
  // nowhere else.
  must(rename_path(k_file, "servers/servers.json.previous"));
  EXPECT_THAT(must(load_servers()), ElementsAre(server));
  EXPECT_TRUE(sandbox.exists(k_file));
}

TEST_F(Registry, ConcurrentChangesAreAllKept) {
  constexpr int k_threads = 6;
  constexpr int k_rounds = 4;
  const uint32_t ram_before = sandbox.add_server("shared").ram_mb;
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < k_threads; ++thread) {
    threads.emplace_back([thread] {
      for (int round = 0; round < k_rounds; ++round) {
        const std::string id = std::to_string(thread) + "-" + std::to_string(round);
        EXPECT_TRUE(upsert_server(sample_server(id, id)));
        // Even rounds keep their server and odd rounds remove it, so 24 inserts leave 12 servers
        // with status "error", plus the shared one.
        EXPECT_TRUE(round % 2 == 0 ? store_server_status(id, "error") : remove_server(id));
        // New entries go to the front, so the last one stays the shared server whatever the other
        // threads insert. The increment is a read, change and write of the whole list, and one
        // overlapping pair would leave the total below 24.
        EXPECT_TRUE(update_servers([](auto& servers) { ++servers.back().ram_mb; }));
      }
    });
  }
  // Destroying a jthread joins it, so the counts below are taken after the last change.
  threads.clear();

  const std::vector<ServerInstance> servers = must(load_servers());
  EXPECT_EQ(servers.size(), k_threads * k_rounds / 2 + 1U);
  EXPECT_EQ(std::ranges::count(servers, "error", &ServerInstance::status), k_threads * k_rounds / 2);
  EXPECT_EQ(servers.back().ram_mb, ram_before + k_threads * k_rounds);
}

TEST_F(Registry, ChangesFromTwoProcessesAreAllKept) {
  constexpr int k_rounds = 40;
  const uint32_t ram_before = sandbox.add_server("shared").ram_mb;
  const auto add_rounds = [] {
    // A failed expectation in the child would be recorded only in the child's memory, so the
    // result is gathered in a flag and handed over as the exit status.
    bool is_whole = true;
    for (int round = 0; round < k_rounds; ++round) {
      is_whole &= update_servers([](auto& servers) { ++servers.back().ram_mb; }).has_value();
    }
    return is_whole;
  };

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit runs no destructors or exit handlers, so the child leaves the sandbox and the test
  // report to the parent.
  if (child == 0) ::_exit(add_rounds() ? 0 : 1);
  EXPECT_TRUE(add_rounds());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(must(load_servers()).back().ram_mb, ram_before + 2 * k_rounds);
}

TEST_F(Registry, NewServersGetAFreeNameAndFolder) {
  const std::vector servers = {sample_server("서버", "/1"), sample_server("서버(1)", "/2"),
                               sample_server("b(2)", "/3")};
  // The name is trimmed before it is compared. The plain name and "(1)" are taken, so "(2)" is the
  // first free one.
  EXPECT_EQ(unique_server_name(" 서버 ", servers), "서버(2)");
  EXPECT_EQ(unique_server_name("b", servers), "b");
  EXPECT_EQ(unique_server_name("\u3000", servers), "Minecraft 서버");

  must(upsert_server(sample_server("a?b(1)", "/elsewhere")));
  must(create_folders("servers/a_b"));
  // A candidate needs both a free name and a free folder: "a?b" fails because servers/a_b exists,
  // "a?b(1)" because the name is registered, and "a?b(2)" passes both. The folder is only chosen,
  // not created.
  const auto [name, folder] = must(allocate_server_folder("a?b"));
  EXPECT_EQ(name, "a?b(2)");
  EXPECT_EQ(folder, sandbox.path("servers/a_b(2)"));
  EXPECT_FALSE(path_exists(folder));
}

}  // namespace
}  // namespace emberkeep::test
