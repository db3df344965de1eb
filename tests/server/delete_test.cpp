/*
 * Tests deleting a registered server, with and without its folder, on real files in a sandbox.
 * `delete_at` registers "alpha" at a chosen folder, asks for full deletion and returns the error
 * text, or "(no error)" on success. The tests then compare the disk and the registry with what
 * should be left. The last one takes away write permission to make deletion fail at two different
 * stages.
 */
#include <unistd.h>

#include "commands/server/delete_server.h"
#include "server/server_test.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

/// Makes file permissions count until the end of the scope, even when the tests run as root.
class OrdinaryUser {
 public:
  explicit OrdinaryUser(const Sandbox& sandbox) {
    // Root ignores permission bits, so only then is a switch of user needed. `was_root_` already
    // has its value here, because member initializers run before the constructor body.
    if (!was_root_) return;
    const Path folder = sandbox.root().parent_path();
    // Ownership must change before `seteuid`, since an ordinary user may not give files away. The
    // iterator below does not visit the folder itself, so it gets its own call.
    EXPECT_EQ(chown(folder.c_str(), k_nobody, k_nobody), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      EXPECT_EQ(chown(entry.path().c_str(), k_nobody, k_nobody), 0);
    }
    EXPECT_EQ(seteuid(k_nobody), 0);
  }
  // Only the effective user was changed, so the process may still return to root.
  ~OrdinaryUser() { EXPECT_TRUE(!was_root_ || seteuid(0) == 0); }

 private:
  static constexpr uid_t k_nobody = 65534;
  bool was_root_ = geteuid() == 0;
};

class Delete : public ServerTest {
 protected:
  /// The error of deleting, with its files, a server registered at `folder`.
  std::string delete_at(const Path& folder) {
    // Replaces the record of "alpha" when there is one, which lets a test move it from folder to
    // folder.
    must(upsert_server(sample_server("alpha", sandbox.path(folder))));
    return error_of(delete_server(app.state(), "alpha", true));
  }
};

TEST_F(Delete, KeepsTheFolderUnlessAskedAndNeedsAStoppedServer) {
  sandbox.add_server();
  sandbox.write("servers/alpha/eula.txt", "");
  must(store_server_status("alpha", "running"));
  EXPECT_EQ(error_of(delete_server(app.state(), "alpha", {})), "정지된 서버만 목록에서 제거할 수 있습니다.");

  // A server whose status is "error" counts as stopped and can be removed. A retry after a failed
  // deletion depends on this.
  must(store_server_status("alpha", "error"));
  must(delete_server(app.state(), "alpha", {}));
  EXPECT_EQ(error_of(delete_server(app.state(), "alpha", {})), "서버를 찾을 수 없습니다.");
  EXPECT_TRUE(sandbox.exists("servers/alpha/eula.txt"));
}

TEST_F(Delete, RemovesTheFolderButNothingItsLinksLeadTo) {
  sandbox.add_server("alpha2");
  sandbox.write("shared/world/level.dat", "");
  sandbox.write("servers/alpha/mods/a.jar", "");
  // One link lies directly in the server folder and one deeper inside it. Deletion must remove the
  // links themselves and never walk through them.
  fs::create_symlink(sandbox.path("shared/world"), sandbox.path("servers/alpha/world"));
  fs::create_symlink(sandbox.path("shared"), sandbox.path("servers/alpha/mods/shared"));

  EXPECT_EQ(delete_at("servers/alpha"), "(no error)");
  EXPECT_FALSE(sandbox.exists("servers/alpha"));
  EXPECT_TRUE(sandbox.exists("shared/world/level.dat"));

  // A folder that is already gone is no error. The record is still removed, which leaves only
  // "alpha2".
  EXPECT_EQ(delete_at("servers/gone"), "(no error)");
  EXPECT_EQ(must(load_servers()).size(), 1);
}

TEST_F(Delete, RefusesWhatIsNotThisServersOwnFolder) {
  // Each of these gets an `eula.txt`, so it looks like a server folder and must be refused for
  // another reason. "documents" has none and is refused for exactly that.
  for (const Path folder : {"..", ".", "servers", "users", "users/me", "network", "linker", "real"}) {
    sandbox.write(folder / "eula.txt", "");
  }
  sandbox.write("documents/letter.txt", "");
  sandbox.write("network/lobby/eula.txt", "");
  must(create_folders(sandbox.path("elsewhere")));
  fs::create_symlink(sandbox.path("real"), sandbox.path("link"));
  fs::create_symlink(sandbox.path("elsewhere"), sandbox.path("linker/link"));
  must(upsert_server(sample_server("lobby", sandbox.path("network/lobby"))));
  // This server's registered path is itself a link to "elsewhere". The check has to find it inside
  // "linker" by the path as registered, because the resolved path lies outside.
  must(upsert_server(sample_server("linked", sandbox.path("linker/link"))));
  // Makes "users/me" the home folder, so that it and "users" above it count as too wide.
  const ScopedVariable home("HOME", sandbox.path("users/me"));

  const std::string too_wide = "너무 큰 상위 폴더는 전체 삭제할 수 없습니다.";
  const std::string no_folder = "서버 폴더가 아니어서 전체 삭제를 중단했습니다.";
  const std::string holds_other = "등록된 다른 서버가 들어 있는 폴더는 전체 삭제할 수 없습니다: ";
  const std::pair<Path, std::string> cases[] = {
      {"/", too_wide},
      {"..", too_wide},
      {".", too_wide},
      {"servers", too_wide},
      {"users", too_wide},
      {"users/me", too_wide},
      {"eula.txt", no_folder},
      {"link", no_folder},
      {"link/", no_folder},
      {"network", holds_other + "lobby"},
      {"network/lobby", holds_other + "lobby"},
      {"linker", holds_other + "linked"},
      {"documents", "Minecraft 서버 폴더로 확인되지 않아 전체 삭제를 중단했습니다."},
  };
  // Listed from above the sandbox root, because some cases point there. The list must be the same
  // after all refusals.
  const auto files = sandbox.files_in("..");
  for (const auto& [folder, error] : cases) EXPECT_EQ(delete_at(folder), error) << folder;
  EXPECT_EQ(sandbox.files_in(".."), files);
  // A refusal must come before the status is touched.
  EXPECT_EQ(stored_status(), "stopped");
}

TEST_F(Delete, AFailureHalfWayLeavesAServerThatCanBeDeletedAgain) {
  sandbox.add_server();
  for (const Path file : {"eula.txt", "server.jar", "locked/file"}) sandbox.write("servers/alpha" / file, "");
  // Created after the files, so that they change owner too.
  const OrdinaryUser user(sandbox);
  const auto set_writable = [&](const Path& folder, bool writable) {
    fs::permissions(sandbox.path(folder), fs::perms::owner_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  };

  // The registry lies in this folder, so its update fails. That must happen before any file is
  // deleted, hence the three files left.
  set_writable("servers", false);
  EXPECT_THAT(error_of(delete_server(app.state(), "alpha", true)), HasSubstr("Permission denied"));
  EXPECT_EQ(sandbox.files_in("servers/alpha").size(), 3) << "files went although the registry is read-only";
  set_writable("servers", true);

  // Now the registry can be written but "locked/file" cannot be removed. The status must already
  // be "error" when deletion stops half way, so the server stays listed and can be deleted again.
  set_writable("servers/alpha/locked", false);
  EXPECT_THAT(error_of(delete_server(app.state(), "alpha", true)),
              StartsWith("서버 폴더 전체 삭제에 실패했습니다: Permission denied"));
  EXPECT_EQ(stored_status(), "error");
  set_writable("servers/alpha/locked", true);

  must(delete_server(app.state(), "alpha", true));
  EXPECT_FALSE(sandbox.exists("servers/alpha"));
  EXPECT_THAT(must(load_servers()), IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
