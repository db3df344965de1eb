/*
 * Checks the one-time import of server lists from older places into the registry of the data root.
 * Loading the servers triggers it: lists are read from the working directory, its `emberkeep`
 * folder, its parent and the data root's parent, new servers are merged in, the earlier registry
 * is copied aside, and a marker ends the matter. The tests then look at the files left behind, at
 * lists and Java paths that are not taken over, and at runs that fail and must be repeated.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <functional>

#include "commands/models/runtime_config.h"

#include "commands/storage/registry.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;
using Servers = std::vector<ServerInstance>;

// As long as this file exists no import is made, so tests delete it to make the import due again.
constexpr const char* k_marker = "servers/.migration-2.1.0-server-index-v2";

ServerInstance server(const std::string& id) {
  return sample_server(id, "/srv/" + id);
}

/// The working directory is `old/work` below the data root, so that all four older places differ.
class Migration : public testing::Test {
 protected:
  // The sandbox member is already built when this body runs, so the relative folders are created
  // inside it. Changing the directory must come last, as the first path is relative to the data
  // root.
  Migration() {
    must(create_folders("old/work"));
    std::filesystem::current_path("old/work");
  }

  // `root` is taken from the data root, not from the working directory: "old/work" is the working
  // directory itself, and ".." the folder above the data root.
  Path write_registry(const Path& root, const Servers& servers) {
    return sandbox.write(root / "servers/servers.json", to_compact_json(servers));
  }

  Sandbox sandbox;
};

TEST_F(Migration, ImportsNewServersOnceAndLeavesOnlyTheMarkerAndACopy) {
  // The backslash in the path and the status must come through the import unchanged.
  ServerInstance unusual = sample_server("first", "relative\\folder");
  unusual.status = "running";
  const Servers own = {server("own")};
  // Listed in the order in which the places are searched. Ids and paths are compared without
  // regard to case: "OWN" clashes with the id `own`, "/SRV/own" with its path, and "First" with
  // the earlier `first`. That leaves first, second, third and fourth, the four that the marker
  // counts.
  const std::pair<Path, Servers> legacy[] = {
      {"old/work", {sample_server("OWN", "/other"), unusual, sample_server("same-path", "/SRV/own")}},
      {"old/work/emberkeep", {server("second")}},
      {"old", {server("third")}},
      {"..", {server("First"), server("fourth")}},
  };
  write_registry(".", own);
  for (const auto& [root, servers] : legacy) write_registry(root, servers);

  const Servers merged = {server("own"), unusual, server("second"), server("third"), server("fourth")};
  EXPECT_EQ(must(load_servers()), merged);

  EXPECT_THAT(sandbox.read(k_marker), MatchesRegex("version=2.1.0\nimported=4\ncompletedAt=[-0-9T:.+]+\n"));
  // Lists from the folder above the data root, so that a stray file in any of the older places
  // would show up too.
  const std::vector<std::string> files = sandbox.files_in("..");
  ASSERT_THAT(files,
              ElementsAre("data/old/servers/servers.json", "data/old/work/emberkeep/servers/servers.json",
                          "data/old/work/servers/servers.json", std::string("data/") + k_marker,
                          MatchesRegex("data/servers/migration-backups/[0-9]{8}-[0-9]{6}-servers.json"),
                          "data/servers/servers.json", "servers/servers.json"));
  // The fifth entry is the copy, and it holds the registry as it was before the merge.
  EXPECT_EQ(sandbox.read("../" + files[4]), to_compact_json(own));
  for (const auto& [root, servers] : legacy) {
    EXPECT_EQ(sandbox.read(root / "servers/servers.json"), to_compact_json(servers));
  }

  // The older list still names this server, so only the marker keeps it from coming back on the
  // next load.
  must(remove_server("second"));
  EXPECT_FALSE(find_server("second"));

  // Without the marker it runs again, and keeps the first run's copy.
  must(remove_file(sandbox.path(k_marker)));
  EXPECT_TRUE(find_server("second"));
  // Both runs may fall into the same second, and even then the second copy must not replace the
  // first.
  EXPECT_EQ(sandbox.files_in("servers/migration-backups").size(), 2U);
}

TEST_F(Migration, PassesOverFaultyRegistriesAndThenWritesOnlyTheMarker) {
  // One faulty entry rules out its whole list, including the valid server beside it. The other two
  // places hold JSON of the wrong shape and a folder in place of the file.
  sandbox.write("old/work/servers/servers.json", "[" + to_compact_json(server("good")) + ",{}]");
  sandbox.write("old/work/emberkeep/servers/servers.json", "{}");
  sandbox.write("old/servers/servers.json/a-folder", "");

  EXPECT_THAT(must(load_servers()), IsEmpty());
  // Without new servers neither a registry nor a copy is written, but the marker is, so the faulty
  // lists are not tried again.
  EXPECT_THAT(sandbox.files_in("servers"), ElementsAre(".migration-2.1.0-server-index-v2"));
  EXPECT_THAT(sandbox.read(k_marker), HasSubstr("\nimported=0\n"));
}

TEST_F(Migration, KeepsAnImportedJavaPathOnlyWhenItNamesJava) {
  // The last part of the path decides, with either kind of slash: a folder called java does not
  // count, nor does a name that merely ends in java. The explicit length 13 keeps the NUL and what
  // follows it; the system would stop at the NUL and run /bin/sh.
  const std::pair<std::string, bool> cases[] = {
      {"/usr/bin/java", true},          {"java", true},
      {"C:\\jdk\\bin\\java.exe", true}, {"C:/jdk/javaw.exe", true},
      {"/tmp/payload.sh", false},       {"/java/sh", false},
      {"/bin/notjava", false},          {std::string("/bin/sh\0/java", 13), false},
  };
  Servers legacy;
  Servers expected;
  for (const auto& [path, is_kept] : cases) {
    legacy.push_back(server(std::to_string(legacy.size())));
    // Copied before the path is set, so a rejected path is expected to leave the server in the
    // list without it.
    expected.push_back(legacy.back());
    legacy.back().java_path = path;
    if (is_kept) expected.back().java_path = path;
  }
  write_registry("old/work", legacy);

  EXPECT_EQ(must(load_servers()), expected);
  // There was no registry before the import, so there was nothing to copy.
  EXPECT_FALSE(sandbox.exists("servers/migration-backups"));
}

TEST_F(Migration, ImportsOnlyFromPlacesThatNoOtherUserCouldWrite) {
  namespace fs = std::filesystem;
  using fs::perms;
  const Path registry = write_registry("old/work", {server("planted")});
  const Path folder = registry.parent_path();
  // Giving a file to another user needs root rights on Linux, so the two cases that use this
  // depend on them.
  const auto other_owner = [](const Path& path) { ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0); };
  const auto own_again = [](const Path& path) {
    ASSERT_EQ(::chown(path.c_str(), ::getuid(), ::getgid()), 0);
  };
  // Each case spoils one thing and then puts it back, so the next is judged by its own change
  // alone. Both the file and the folders above it count, by owner and by write permission.
  const struct {
    const char* what;
    std::function<void()> make_unsafe, undo;
  } cases[] = {
      {"a folder writable by its group",
       [&] { fs::permissions(folder, perms::group_write, fs::perm_options::add); },
       [&] { fs::permissions(folder, perms::group_write, fs::perm_options::remove); }},
      {"a folder further up writable by all",
       [&] { fs::permissions(sandbox.path("old"), perms::others_write, fs::perm_options::add); },
       [&] { fs::permissions(sandbox.path("old"), perms::others_write, fs::perm_options::remove); }},
      {"the file writable by its group",
       [&] { fs::permissions(registry, perms::group_write, fs::perm_options::add); },
       [&] { fs::permissions(registry, perms::group_write, fs::perm_options::remove); }},
      {"the file of another user", [&] { other_owner(registry); }, [&] { own_again(registry); }},
      {"a folder of another user", [&] { other_owner(folder); }, [&] { own_again(folder); }},
  };
  for (const auto& [what, make_unsafe, undo] : cases) {
    SCOPED_TRACE(what);
    make_unsafe();
    testing::internal::CaptureStderr();
    EXPECT_THAT(must(load_servers()), IsEmpty());
    // The skipped list is named on stderr, so the user can learn why servers are absent.
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(registry.string()));
    undo();
    // A run that imports nothing leaves the marker as well, and with it the next case would not
    // look at the list at all.
    must(remove_file(sandbox.path(k_marker)));
  }
  // The sandbox lies in a folder like /tmp, whose sticky bit keeps others from replacing what it holds.
  EXPECT_EQ(must(load_servers()), Servers{server("planted")});
}

TEST_F(Migration, MendsTheJavaPathInAnImportedServersLaunchSettings) {
  ServerInstance planted = sample_server("planted", sandbox.path("planted"));
  // This path sits in the server's own folder, not in the imported list, so the import has to open
  // and rewrite a second file.
  sandbox.write("planted/runtime.json",
                serialize_runtime_config({.java_path = "/tmp/payload.sh", .ram_mb = 1024}));
  ServerInstance plain = sample_server("plain", sandbox.path("plain"));
  sandbox.write("plain/runtime.json",
                serialize_runtime_config({.java_path = "/opt/jdk/bin/java", .ram_mb = 2048}));
  write_registry("old/work", {planted, plain});

  // The extra parentheses keep the macro from taking the comma inside the braces as the start of
  // another argument.
  EXPECT_EQ(must(load_servers()), (Servers{planted, plain}));
  // Only the rejected path falls back to its default; the memory setting of 1024 stays.
  EXPECT_EQ(must(deserialize_runtime_config(sandbox.read("planted/runtime.json"))),
            (RuntimeConfig{.ram_mb = 1024}));
  EXPECT_EQ(must(deserialize_runtime_config(sandbox.read("plain/runtime.json"))).java_path,
            "/opt/jdk/bin/java");
}

TEST_F(Migration, StaysDueAndChangesNothingUntilItCanFinish) {
  write_registry("old/work", {server("legacy")});
  // An empty file is no valid JSON. Treating it as an empty list would overwrite a registry that
  // may only be damaged, so the import stops and leaves no marker.
  const Path registry = sandbox.write("servers/servers.json", "");
  EXPECT_THAT(error_of(load_servers()),
              StartsWith("현재 서버 목록을 읽지 못해 마이그레이션을 중단했습니다: "));
  EXPECT_THAT(sandbox.files_in("servers"), ElementsAre("servers.json"));

  sandbox.write(registry, "[]");
  // A file now stands where the folder for copies belongs. The copy has to succeed before the
  // registry is changed, so the registry must still read "[]" afterwards.
  const Path obstacle = sandbox.write("servers/migration-backups", "");
  EXPECT_THAT(error_of(load_servers()), HasSubstr("(os error "));
  EXPECT_EQ(sandbox.read(registry), "[]");

  must(remove_file(obstacle));
  // With the obstacle gone the same call completes the import, which shows that the failed runs
  // left it due.
  EXPECT_THAT(must(load_servers()), ElementsAre(server("legacy")));
}

TEST_F(Migration, MergesIntoTheRestoredRegistryAfterAnInterruptedWrite) {
  // Only the .previous file exists, as when a write stopped after the old registry was set aside.
  // It has to be restored before the merge, or `own` would be missing from the result.
  sandbox.write("servers/servers.json.previous", to_compact_json(Servers{server("own")}));
  write_registry("old/work", {server("legacy")});
  EXPECT_THAT(must(load_servers()), ElementsAre(server("own"), server("legacy")));
}

}  // namespace
}  // namespace emberkeep::test
