/*
 * Checks that a server under change turns away other changes, and that the change itself still
 * finishes. Each `Holder` runs on a second thread until `SystemCallStop` halts it at a chosen
 * system call, with the mark held. The test thread then tries every command of `k_refused`,
 * compares the answers with the holder's text, releases the holder and expects success and an
 * empty `busy_server_ids`. A separate test covers a server that is running but not being changed:
 * its settings can be saved, but it cannot be deleted.
 */
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "backup/backup_test.h"
#include "commands/backup/world_import.h"
#include "commands/core/core_replacement.h"
#include "commands/models/server_change.h"
#include "commands/mods/installed_mods.h"
#include "commands/plugins/map_plugin_install.h"
#include "commands/plugins/plugin_jars.h"
#include "commands/server/delete_server.h"
#include "commands/server/start_server.h"
#include "commands/settings/anti_xray_read.h"
#include "commands/settings/launch_settings.h"
#include "commands/settings/settings_saves.h"
#include "fixtures/jars/zip_builder.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

// The answer of a start that got past the mark, since `SetUp()` removes server.jar.
constexpr char k_nothing_to_launch[] = "실행할 server.jar 또는 실행 스크립트가 없습니다.";

// Declared ahead because `Holder` takes the fixture in `run`, while the fixture needs `Holder` as
// its parameter type.
class ChangeMarks;

/// A command that holds the server's change mark while it works, stopped at its first `pauses_at` call.
struct Holder {
  std::string name;
  // Must be a wrapped call that the command makes while it holds the mark; if the command never
  // makes it, `reached()` gives up after 10 seconds and the test fails.
  std::string pauses_at;
  // The text that the other commands must answer with while this one is halted.
  std::string refusal;
  // Returns the command's error text, or "(no error)" when it succeeded.
  std::function<std::string(ChangeMarks&)> run;
};

// GoogleTest finds this by its name and prints the row's name in messages instead of the raw bytes
// of the struct.
void PrintTo(const Holder& holder, std::ostream* out) {
  *out << holder.name;
}

/// The full server "alpha" without server.jar, so that a start that comes in ends before it launches, and
/// with the default launch settings.
class ChangeMarks : public BackupTest, public testing::WithParamInterface<Holder> {
 public:
  void SetUp() override {
    add_full_server();
    world_backup = backup("world").id;
    must(remove_file(server_path("server.jar")));
    must(remove_file(server_path("runtime.json")));
    // A saved jar for the CoreRollback row to go back to; the save folder below is what the
    // WorldImport row brings in.
    write("backups/jars/20250101-000000-server.jar", small_jar("saved"));
    sandbox.write(sandbox.path("save/level.dat"), "save");
    sandbox.write(sandbox.path("save/region/r.0.0.mca"), "save region");
  }

  AppState& state() { return app.state(); }

  std::string world_backup;
};

/// The commands that a held mark refuses, each with its answer.
const std::vector<std::pair<std::string, std::function<std::string(ChangeMarks&)>>> k_refused{
    {"start_server", [](ChangeMarks& test) { return error_of(start_server(test.app.handle(), "alpha")); }},
    {"delete_server", [](ChangeMarks& test) { return error_of(delete_server(test.state(), "alpha", true)); }},
    {"save_runtime_config",
     [](ChangeMarks& test) {
       // Saves back what was just read, so the arguments are valid and only the mark can refuse
       // them. It also needs reading to work while the mark is held.
       return error_of(
           save_runtime_config_command(test.state(), "alpha", must(read_runtime_config("alpha"))));
     }},
    {"save_server_properties",
     [](ChangeMarks& test) {
       return error_of(save_server_properties_command(test.state(), "alpha", {{{"motd", "changed"}}}));
     }},
    {"save_anti_xray_config",
     [](ChangeMarks& test) {
       return error_of(
           save_anti_xray_config_command(test.state(), "alpha", must(read_anti_xray_config("alpha")).config));
     }},
    {"restore_backup",
     [](ChangeMarks& test) { return error_of(restore_backup(test.state(), "alpha", test.world_backup)); }},
};

TEST_P(ChangeMarks, WhatComesWhileAChangeRunsIsRefusedWithTheHoldersText) {
  const Holder& holder = GetParam();
  // Built on the test thread before the holder starts: the stop ignores the thread that made it,
  // so the commands tried below run through while the holder waits.
  SystemCallStop stop(holder.pauses_at);
  // The async policy forces a thread of its own. A deferred task would run only at `get()`, on
  // this thread, and never be stopped.
  std::future<std::string> held = std::async(std::launch::async, [&] { return holder.run(*this); });
  ASSERT_TRUE(stop.reached());

  for (const auto& [name, call] : k_refused) {
    SCOPED_TRACE(name);
    // A backup only reads: a start comes in, and ends here for want of a jar.
    const bool let_in = name == "start_server" && holder.refusal == k_making_backup.refusal;
    // While Backup holds the mark, `start_server` answers `k_nothing_to_launch` and
    // `delete_server` the backup's refusal; while Restore holds it, all six commands answer
    // `k_server_busy`.
    EXPECT_EQ(call(*this), let_in ? k_nothing_to_launch : holder.refusal);
  }

  stop.release();
  ASSERT_EQ(held.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(held.get(), "(no error)");
  // An id left in this set would keep the server refusing changes after the holder is done.
  EXPECT_THAT(*state().busy_server_ids.lock(), IsEmpty());
}

// Deletion halts at its first rmdir, the other rows at their first copy. Restore and WorldImport
// share the general busy text, while the rest each have their own. The names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , ChangeMarks,
    testing::Values(
        Holder{
            "Backup", "copy_file_range", k_making_backup.refusal,
            [](ChangeMarks& test) { return error_of(create_backup_command(test.state(), "alpha", "full")); }},
        Holder{"Restore", "copy_file_range", k_server_busy,
               [](ChangeMarks& test) {
                 // The same restore is also in `k_refused`, so this row shows that a command
                 // refuses a second run of itself too.
                 return error_of(restore_backup(test.state(), "alpha", test.world_backup));
               }},
        Holder{"WorldImport", "copy_file_range", k_server_busy,
               [](ChangeMarks& test) {
                 return error_of(import_world(test.state(), "alpha", test.sandbox.path("save").string()));
               }},
        Holder{
            "PluginChange", "copy_file_range", k_changing_plugins.refusal,
            [](ChangeMarks& test) {
              const std::string jar = small_jar("added");
              return error_of(add_plugin_file(test.state(), "alpha", "added.jar", {jar.begin(), jar.end()}));
            }},
        Holder{"ModChange", "copy_file_range", k_changing_mods.refusal,
               [](ChangeMarks& test) { return error_of(remove_mod(test.state(), "alpha", "a.jar")); }},
        Holder{"CoreRollback", "copy_file_range", k_rolling_back_core.refusal,
               [](ChangeMarks& test) { return error_of(rollback_core(test.state(), "alpha")); }},
        Holder{"MapPluginInstall", "copy_file_range", k_installing_map_plugin.refusal,
               [](ChangeMarks& test) { return error_of(install_dynmap_plugin(test.state(), "alpha")); }},
        Holder{
            "SettingsSave", "copy_file_range", k_saving_settings.refusal,
            [](ChangeMarks& test) {
              return error_of(save_server_properties_command(test.state(), "alpha", {{{"motd", "saved"}}}));
            }},
        Holder{"Deletion", "rmdir", k_deleting_server.refusal,
               [](ChangeMarks& test) { return error_of(delete_server(test.state(), "alpha", true)); }}),
    [](const testing::TestParamInfo<Holder>& row) { return row.param.name; });

using WhileTheServerRuns = BackupTest;

TEST_F(WhileTheServerRuns, TheSettingsAreSavedAndTheServerIsNotDeleted) {
  add_full_server();
  must(remove_file(server_path("runtime.json")));
  mark_running();
  must(save_runtime_config_command(app.state(), "alpha", must(read_runtime_config("alpha"))));
  must(save_server_properties_command(app.state(), "alpha", {{{"motd", "running"}}}));
  must(save_anti_xray_config_command(app.state(), "alpha", must(read_anti_xray_config("alpha")).config));
  // Read after the anti-xray save, so that save must not have undone the changed motd.
  EXPECT_THAT(read("server.properties"), HasSubstr("motd=running"));
  EXPECT_EQ(error_of(delete_server(app.state(), "alpha", true)),
            "서버 실행 중에는 목록에서 제거할 수 없습니다. 먼저 서버를 종료해 주세요.");
  // A refused deletion must leave the world in place and, as the next check shows, no mark behind.
  EXPECT_TRUE(exists("world/level.dat"));
  EXPECT_THAT(*app.state().busy_server_ids.lock(), IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
