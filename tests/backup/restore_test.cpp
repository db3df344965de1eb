/*
 * Restores backups on a full sample server and compares whole folder trees, held as maps from a
 * relative name to "folder" or "file:" plus the content. A table of cases runs through one loop,
 * which rebuilds the server, prepares a backup, restores it by id and checks the answer, the files
 * and the safety copy. Small helpers edit the earlier tree into the expected one, so untouched
 * files are checked as well. The remaining tests cover undoing a restore, refusals, the lookup
 * order of ids and linked folders.
 */
#include "backup/backup_test.h"
#include "commands/backup/commands.h"
#include "commands/models/server_change.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

/// The server folder without the safety copies, which every restore adds.
TreeContent server_files(const BackupTest& test) {
  // The prefix also drops the entry of the pre-restore folder itself, so its creation doesn't
  // count as a change to the server.
  TreeContent tree = tree_content(test.server_path());
  std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with("backups/pre-restore"); });
  return tree;
}

// Drops each item with everything below it. The slash in the prefix keeps "world" from also taking
// "world_nether"; an item the tree lacks changes nothing. The tree is a copy, so the caller's
// stays whole.
TreeContent without(TreeContent tree, std::initializer_list<const char*> items) {
  for (const char* item : items) {
    std::erase_if(tree, [&](const auto& entry) {
      return entry.first == item || entry.first.starts_with(std::string(item) + "/");
    });
  }
  return tree;
}

// Entries of the same name are overwritten, new ones added. Parent folders aren't implied: a file
// in a new folder needs the folder's own "folder" entry too.
TreeContent with(TreeContent tree, const TreeContent& added) {
  for (const auto& [name, value] : added) tree[name] = value;
  return tree;
}

// One row of the table. The tree is recorded after prepare has run, so expected describes only
// what the restore itself changes.
struct RestoreCase {
  std::string name;
  /// Makes the backup from the full sample server, changes the server and gives the backup's id.
  std::function<std::string(BackupTest&)> prepare;
  /// The server folder expected afterwards, from the one before the restore.
  std::function<TreeContent(const TreeContent& before)> expected;
  // Compared with the text restore gives, which is "(no error)" on success. An empty string marks
  // a message with a path in it, which the loop builds from the id.
  std::string error = "(no error)";
  /// The manifest of the safety copy.
  std::string manifest;
};

class Restore : public BackupTest {};

TEST_F(Restore, PutsEachKindBackAfterASafetyCopyOfWhatItReplaces) {
  const auto unchanged = [](const TreeContent& before) { return before; };
  const std::vector<RestoreCase> cases = {
      {"jar",
       [](BackupTest& test) {
         const std::string id = test.backup("jar").id;
         test.write("server.jar", "jar 2");
         return id;
       },
       [](const TreeContent& before) {
         return with(before, {{"server.jar", "file:jar 1"}});
       },
       "(no error)", "[\n  \"server.jar\"\n]"},
      {"a stamped server jar file",
       [](BackupTest& test) {
         // A lone file can be a backup too: its id is the file name with the extension, and its
         // content lands in server.jar.
         test.write("backups/jars/20250101-120000-server.jar", "jar 0");
         return std::string("20250101-120000-server.jar");
       },
       [](const TreeContent& before) {
         return with(before, {{"server.jar", "file:jar 0"}});
       },
       "(no error)", "[\n  \"server.jar\"\n]"},
      {"a jar folder without server.jar",
       [](BackupTest& test) {
         // The folder's place is enough to take it for a jar backup, so the answer is the
         // rolled-back one and not a plain refusal. The manifest of a failing row isn't compared,
         // as the loop moves on first.
         test.write("backups/jars/jar-x/readme.txt", "");
         return std::string("jar-x");
       },
       unchanged,
       "백업 복원에 실패해 복원 전 상태로 되돌렸습니다: 선택한 JAR 백업에 server.jar 파일이 없습니다.",
       "[\n  \"server.jar\"\n]"},
      {"mods",
       [](BackupTest& test) {
         const std::string id = test.backup("mods").id;
         // One file added and one removed show that the folder is replaced whole: merging would
         // bring back a.jar but leave new.jar.
         test.write("mods/new.jar", "new");
         fs::remove(test.server_path("mods/a.jar"));
         return id;
       },
       [](const TreeContent& before) {
         return with(without(before, {"mods/new.jar"}), {{"mods/a.jar", "file:mod a"}});
       },
       "(no error)", "[\n  \"mods\"\n]"},
      {"a removed mod's jar",
       [](BackupTest& test) {
         test.write("backups/mods/20250101-120000-old.jar", "old");
         return std::string("20250101-120000-old.jar");
       },
       unchanged,
       "",  // checked below: it names the jar's path
       "[\n  \"mods\"\n]"},
      {"mods on a server without mods",
       [](BackupTest& test) {
         const std::string id = test.backup("mods").id;
         // With no mods folder there is nothing to set aside, yet a safety copy is still made,
         // with an empty list as its manifest.
         fs::remove_all(test.server_path("mods"));
         return id;
       },
       [](const TreeContent& before) {
         return with(before, {{"mods", "folder"},
                              {"mods/a.jar", "file:mod a"},
                              {"mods/more", "folder"},
                              {"mods/more/b.jar", "file:mod b"}});
       },
       "(no error)", "[]"},
      {"plugins",
       [](BackupTest& test) {
         const std::string id = test.backup("plugins").id;
         test.write("plugins/p.jar", "changed");
         return id;
       },
       [](const TreeContent& before) {
         return with(before, {{"plugins/p.jar", "file:plugin p"}});
       },
       "(no error)", "[\n  \"plugins\"\n]"},
      {"world of the level name",
       [](BackupTest& test) {
         // The level name decides which folder a world backup takes and a restore replaces; the
         // folders named after "world" stay as they are.
         test.write("server.properties", "level-name=survival\n");
         test.write("survival/level.dat", "survival");
         const std::string id = test.backup("world").id;
         test.write("survival/level.dat", "changed");
         test.write("survival/extra", "extra");
         return id;
       },
       [](const TreeContent& before) {
         return with(without(before, {"survival/extra"}), {{"survival/level.dat", "file:survival"}});
       },
       "(no error)", "[\n  \"survival\"\n]"},
      {"world holding dimension folders",
       [](BackupTest& test) {
         // This backup holds named folders rather than a level.dat at its top, and each goes to
         // the place of the same name. It has no world_the_end, so the server's own stays and is
         // missing from the manifest.
         test.write("backups/worlds/world-x/world/level.dat", "w");
         test.write("backups/worlds/world-x/world_nether/level.dat", "n");
         return std::string("world-x");
       },
       [](const TreeContent& before) {
         return with(without(before, {"world", "world_nether"}), {{"world", "folder"},
                                                                  {"world/level.dat", "file:w"},
                                                                  {"world_nether", "folder"},
                                                                  {"world_nether/level.dat", "file:n"}});
       },
       "(no error)", "[\n  \"world\",\n  \"world_nether\"\n]"},
      {"world import",
       [](BackupTest& test) {
         test.write("backups/worlds/import-x/world_the_end/level.dat", "old end");
         // The server has no such folder, so it is put in place but not listed: the manifest names
         // what was replaced, not what was added.
         test.write("backups/worlds/import-x/other/level.dat", "other");
         return std::string("import-x");
       },
       [](const TreeContent& before) {
         return with(without(before, {"world_the_end"}), {{"world_the_end", "folder"},
                                                          {"world_the_end/level.dat", "file:old end"},
                                                          {"other", "folder"},
                                                          {"other/level.dat", "file:other"}});
       },
       "(no error)", "[\n  \"world_the_end\"\n]"},
      {"full without plugins",
       [](BackupTest& test) {
         // Setting plugins aside during the backup gives a full backup without them. Restoring it
         // removes the server's plugins, so an item missing from a full backup is taken as absent,
         // not as unknown.
         fs::rename(test.server_path("plugins"), test.sandbox.path("plugins-aside"));
         const std::string id = test.backup("full").id;
         fs::rename(test.sandbox.path("plugins-aside"), test.server_path("plugins"));
         test.write("eula.txt", "changed");
         test.write("mods/c.jar", "c");
         return id;
       },
       [](const TreeContent& before) {
         return with(without(before, {"plugins", "mods/c.jar"}), {{"eula.txt", "file:eula=true\n"}});
       },
       "(no error)",
       "[\n  \"core.json\",\n  \"eula.txt\",\n  \"mods\",\n  \"plugins\",\n  \"runtime.json\",\n  "
       "\"server.jar\",\n"
       "  \"server.properties\",\n  \"world\",\n  \"world_nether\",\n  \"world_the_end\"\n]"},
      {"full of another level name",
       [](BackupTest& test) {
         // The backup is made while the level name is survival, then the server goes back to
         // world. The restore brings survival back, but as the folder was gone beforehand, the
         // manifest doesn't name it.
         test.write("server.properties", "level-name=survival\n");
         test.write("survival/level.dat", "survival");
         const std::string id = test.backup("full").id;
         test.write("server.properties", "level-name=world\n");
         fs::remove_all(test.server_path("survival"));
         return id;
       },
       [](const TreeContent& before) {
         // The world folders of "world" are no part of this backup and stay.
         return with(without(before, {"plugins/none"}), {{"server.properties", "file:level-name=survival\n"},
                                                         {"survival", "folder"},
                                                         {"survival/level.dat", "file:survival"}});
       },
       "(no error)",
       "[\n  \"core.json\",\n  \"eula.txt\",\n  \"mods\",\n  \"plugins\",\n  \"runtime.json\",\n  "
       "\"server.jar\",\n"
       "  \"server.properties\"\n]"},
      {"an install snapshot",
       [](BackupTest& test) {
         test.write("modpack-lock.json", "{\"new\":1}");
         test.write("backups/mods/mods-1742016330000-install-transaction/mods/old.jar", "old");
         test.write("backups/mods/mods-1742016330000-install-transaction/modpack-lock.json", "{\"old\":1}");
         return std::string("mods-1742016330000-install-transaction");
       },
       [](const TreeContent& before) {
         return with(
             without(before, {"mods"}),
             {{"mods", "folder"}, {"mods/old.jar", "file:old"}, {"modpack-lock.json", "file:{\"old\":1}"}});
       },
       "(no error)", "[\n  \"modpack-lock.json\",\n  \"mods\"\n]"},
      {"an install snapshot of a server without mods or lock",
       [](BackupTest& test) {
         test.write("modpack-lock.json", "{\"new\":1}");
         // An empty snapshot stands for a server that had neither mods nor lock, so restoring it
         // removes both rather than failing. The _2 ending doesn't keep it from being recognised.
         fs::create_directories(test.server_path("backups/mods/mods-1-install-transaction_2"));
         return std::string("mods-1-install-transaction_2");
       },
       [](const TreeContent& before) {
         return without(before, {"mods", "modpack-lock.json"});
       },
       "(no error)", "[\n  \"modpack-lock.json\",\n  \"mods\"\n]"},
  };
  for (const RestoreCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh server for each row keeps backups and safety copies of earlier rows away, which the
    // count of exactly one copy below depends on.
    fs::remove_all(server_path());
    add_full_server();
    const std::string id = test.prepare(*this);
    const TreeContent before = server_files(*this);

    const std::string error = restore(id);
    if (test.error.empty()) {
      EXPECT_EQ(error, "백업 복원에 실패해 복원 전 상태로 되돌렸습니다: 복원할 폴더가 없습니다: " +
                           server_path("backups/mods/" + id).string());
    } else {
      EXPECT_EQ(error, test.error);
    }
    EXPECT_EQ(server_files(*this), test.expected(before));

    const Texts copies = safety_copies();
    if (error != "(no error)") {
      // The items moved aside went back to their places: nothing is left to keep, nor anything hidden.
      EXPECT_THAT(copies, IsEmpty());
      continue;
    }
    ASSERT_EQ(copies.size(), 1);
    EXPECT_THAT(copies[0], StartsWith("full-pre-restore-"));
    const Path safety = server_path("backups/pre-restore/" + copies[0]);
    EXPECT_EQ(must(read_file(safety / "restore-manifest.json")), test.manifest);
    TreeContent copied = tree_content(safety);
    copied.erase("restore-manifest.json");
    TreeContent expected_copy;
    for (const auto& [name, value] : before) {
      // The top-level name: "mods/more/b.jar" gives "mods", and a name without a slash is kept
      // whole, since substr accepts npos as a length. Searching with the quotes on keeps "world"
      // from matching "world_nether".
      const std::string item = name.substr(0, name.find('/'));
      if (test.manifest.contains("\"" + item + "\"")) expected_copy[name] = value;
    }
    EXPECT_EQ(copied, expected_copy);
  }
}

TEST_F(Restore, ASafetyCopyPutsBackOnlyWhatItsManifestNames) {
  add_full_server();
  const std::string jar = backup("jar").id;
  write("server.jar", "jar 2");
  EXPECT_EQ(restore(jar), "(no error)");
  // This copy is itself a backup that can be restored. Its manifest names only server.jar, so
  // undoing the jar restore must not touch the later changes to the world and mods.
  const std::string undo = safety_copies().at(0);
  fs::remove_all(server_path("world"));
  write("mods/late.jar", "late");

  EXPECT_EQ(restore(undo), "(no error)");
  EXPECT_EQ(read("server.jar"), "jar 2");
  EXPECT_FALSE(exists("world"));  // no part of the undone restore
  EXPECT_TRUE(exists("mods/late.jar"));
  // Undoing is a restore too and makes its own safety copy.
  EXPECT_EQ(safety_copies().size(), 2);
  const auto listed = must(list_backups("alpha"));
  EXPECT_EQ(std::ranges::count(listed, std::string("full"), &BackupInfo::kind), 2);

  write("backups/pre-restore/full-pre-restore-1/server.jar", "no manifest");
  EXPECT_THAT(restore("full-pre-restore-1"),
              StartsWith("안전 백업의 restore-manifest.json을 읽지 못했습니다: "));
  // Restoring an item named backups would replace the very folder this copy lies in, so the name
  // is refused even though the manifest can be read.
  write("backups/pre-restore/full-pre-restore-2/restore-manifest.json", "[\"backups\"]");
  EXPECT_EQ(restore("full-pre-restore-2"), "복원 대상 이름이 안전하지 않습니다.");
  EXPECT_EQ(safety_copies().size(), 4);  // the refusals made none
}

TEST_F(Restore, RefusesBeforeCopyingAnything) {
  add_full_server();
  write("backups/worlds/world-1/level.dat", "w");
  write("backups/custom/x/level.dat", "x");
  fs::create_directories(server_path("backups/worlds/import-empty"));
  write("backups/worlds/import-empty/file", "");
  for (const char* own : {"backups", "logs", "mods", ".emberkeep-world-import-20250101-000000"}) {
    // The first four characters make the id, so "backups" gives import-back and the hidden folder
    // import-.emb. Each also holds a good world folder: one wrong name beside it refuses the whole
    // backup.
    write("backups/worlds/import-" + std::string(own).substr(0, 4) + "/world/level.dat", "w");
    write("backups/worlds/import-" + std::string(own).substr(0, 4) + "/" + own + "/x", "x");
  }
  // The byte 0xff can't occur in UTF-8, so this folder name has no readable text.
  write("backups/worlds/import-bad/\xff/level.dat", "w");
  write("backups/worlds/import-slash/a\\b/level.dat", "w");
  write("backups/worlds/import-dot/.world/level.dat", "w");
  write("backups-other/y/level.dat", "outside");
  // The target is resolved from backups/worlds, so it leads to backups-other/y in the server
  // folder. That name begins with "backups" too, so comparing paths as plain text without a
  // separator would take it for inside.
  fs::create_symlink("../../backups-other/y", server_path("backups/worlds/y"));

  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"../x", "백업 이름이 안전하지 않습니다."},
      {"a/b", "백업 이름이 안전하지 않습니다."},
      {"", "백업 이름이 안전하지 않습니다."},
      {"missing", "백업을 찾을 수 없습니다."},
      {"y", "백업을 찾을 수 없습니다."},
      {"x", "백업 종류를 판별할 수 없습니다."},
      {"import-empty", "복원할 월드 폴더가 백업 안에 없습니다."},
      {"import-back", "가져오기 백업에 월드가 아닌 backups 폴더가 있어 복원하지 않았습니다."},
      {"import-logs", "가져오기 백업에 월드가 아닌 logs 폴더가 있어 복원하지 않았습니다."},
      {"import-mods", "가져오기 백업에 월드가 아닌 mods 폴더가 있어 복원하지 않았습니다."},
      {"import-.emb",
       "가져오기 백업에 월드가 아닌 .emberkeep-world-import-20250101-000000 폴더가 있어 복원하지 "
       "않았습니다."},
      {"import-bad", "백업 월드 이름을 읽을 수 없습니다."},
      {"import-slash", "월드 폴더 이름이 안전하지 않습니다."},
      {"import-dot", "'.'으로 시작하는 월드 이름(.world)은 복원하거나 가져올 수 없습니다."},
  };
  // The whole tree, safety copies included, so a refusal that had made one would show in the
  // comparison below.
  const TreeContent before = tree_content(server_path());
  for (const auto& [id, refusal] : refusals) EXPECT_EQ(restore(id), refusal) << id;
  EXPECT_EQ(error_of(restore_backup(app.state(), "nobody", "world-1")), "서버를 찾을 수 없습니다.");

  write("server.properties", "level-name=backups\n");
  EXPECT_EQ(restore("world-1"), "server.properties의 level-name 값이 안전하지 않습니다.");
  write("server.properties", "level-name=.world\n");
  EXPECT_EQ(restore("world-1"), "'.'으로 시작하는 월드 이름(.world)은 복원하거나 가져올 수 없습니다.");
  // Back to the sample server's own text, which the comparison with the earlier tree needs.
  write("server.properties", "level-name=world\n");
  {
    // The claim is held only within this block; once it is gone, the next refusal must come from
    // the running mark instead.
    const ServerChangeClaim claim =
        must(claim_server_for_change(app.state(), "alpha", "running", k_replacing_files));
    EXPECT_EQ(restore("world-1"), k_server_busy);
  }
  mark_running();
  EXPECT_EQ(restore("world-1"), "서버 실행 중에는 백업을 생성하거나 복원할 수 없습니다.");
  EXPECT_EQ(tree_content(server_path()), before);
  app.state().running_servers.lock()->clear();
  EXPECT_EQ(restore("world-1"), "(no error)");  // the mark was given back every time

  fs::remove_all(server_path("backups"));
  EXPECT_EQ(restore("world-1"), "백업 폴더를 찾을 수 없습니다.");
}

// All four folders hold an x. The kind folders win over aaa, though it sorts first, and worlds
// comes before full; removing the winner each time uncovers the next.
TEST_F(Restore, LooksForTheIdInTheKindFoldersFirst) {
  add_full_server();
  for (const char* folder : {"aaa", "zzz", "full", "worlds"})
    write("backups/" + std::string(folder) + "/x/level.dat", folder);
  EXPECT_EQ(must(app.call(backup_commands(), "restore_backup", R"({"serverId":"alpha","backupId":"x"})")),
            "null");
  EXPECT_EQ(read("world/level.dat"), "worlds");
  fs::remove_all(server_path("backups/worlds/x"));
  EXPECT_EQ(restore("x"), "(no error)");  // full: it has no world folder, so the world goes
  EXPECT_FALSE(exists("world"));
  fs::remove_all(server_path("backups/full/x"));
  EXPECT_EQ(restore("x"), "백업 종류를 판별할 수 없습니다.");  // "aaa", of no kind
}

TEST_F(Restore, RemovingALinkedItemLeavesWhatItLeadsTo) {
  add_full_server();
  const std::string id = backup("world").id;
  sandbox.write("elsewhere/world/level.dat", "elsewhere");
  fs::remove_all(server_path("world"));
  fs::create_symlink(sandbox.path("elsewhere/world"), server_path("world"));

  EXPECT_EQ(restore(id), "(no error)");
  EXPECT_FALSE(is_link(server_path("world")));
  EXPECT_EQ(read("world/level.dat"), "overworld");
  // Removing through the link instead of the link itself would have emptied this folder.
  EXPECT_EQ(sandbox.read("elsewhere/world/level.dat"), "elsewhere");
  EXPECT_EQ(sandbox.read(server_path("backups/pre-restore/" + safety_copies().at(0) + "/world/level.dat")),
            "elsewhere");
}

}  // namespace
}  // namespace emberkeep::test
