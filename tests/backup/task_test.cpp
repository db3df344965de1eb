#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>
#include <thread>

#include "backup/backup_test.h"
#include "commands/backup/commands.h"
#include "commands/dispatch/dispatcher.h"
#include "commands/models/json_writer.h"
#include "commands/models/server_change.h"
#include "commands/plugins/commands.h"
#include "fixtures/jars/zip_builder.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

CommandTable tested_commands() {
  CommandTable table = backup_commands();
  std::ranges::move(plugins_commands(), std::back_inserter(table));
  return table;
}

/// Runs each long command on a thread of its own, as the shell's workers do.
class Tasks : public BackupTest {
 public:
  Tasks()
      : dispatcher(tested_commands(),
                   [this](std::function<void()> task) { workers.emplace_back(std::move(task)); }) {}
  ~Tasks() override {
    for (std::thread& worker : workers) worker.join();
  }

  /// Dispatches a call and gives its answer to come.
  std::future<Answer> send(const std::string& name, std::string_view arguments) {
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = answer->get_future();
    const bool known = dispatcher.dispatch_command(
        app.handle(), {.name = name,
                       .arguments = must(Arguments::from_json(arguments)),
                       .respond = [answer](Answer given) { answer->set_value(std::move(given)); }});
    EXPECT_TRUE(known) << name;
    return future;
  }

  std::vector<std::thread> workers;
  Dispatcher dispatcher;
};

TEST_F(Tasks, OtherCommandsAnswerWhileABackupOrARestoreCopies) {
  add_full_server();
  const std::string world = backup("world").id;
  struct Case {
    std::string name;
    std::string arguments;
    std::string refusal;
  };
  for (const auto& [name, arguments, refusal] : std::vector<Case>{
           {"create_backup", R"({"serverId":"alpha","kind":"full"})", k_making_backup.refusal},
           {"restore_backup", R"({"serverId":"alpha","backupId":")" + world + "\"}", k_server_busy}}) {
    SCOPED_TRACE(name);
    // The long command stops at the first file it copies until the other commands have answered. (Not at a
    // write: the atomic writes of small files, which the registry's readers wait for, are no copy.)
    SystemCallStop stop("copy_file_range");
    std::future<Answer> copying = send(name, arguments);
    ASSERT_TRUE(stop.reached());

    std::future<Answer> listed = send("list_worlds", R"({"serverId":"alpha"})");
    ASSERT_EQ(listed.wait_for(0s), std::future_status::ready);  // answered on this thread, at once
    EXPECT_TRUE(listed.get().has_value());
    // A second change of the same server waits for none: it is refused.
    EXPECT_EQ(error_of(send("restore_backup", R"({"serverId":"alpha","backupId":")" + world + "\"}").get()),
              refusal);

    stop.release();
    ASSERT_EQ(copying.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(copying.get().has_value());
  }
}

TEST_F(Tasks, OtherCommandsAnswerWhileAPluginChangeCopiesThePluginsFolder) {
  add_full_server();
  const std::string jar = small_jar("added");
  const Path source = sandbox.write("elsewhere/copied.jar", jar);
  const std::string bytes = to_compact_json(std::vector<uint8_t>(jar.begin(), jar.end()));
  for (const auto& [name, arguments] : std::vector<std::pair<std::string, std::string>>{
           {"add_plugin_file", R"({"serverId":"alpha","fileName":"uploaded.jar","bytes":)" + bytes + "}"},
           {"add_plugin_from_path",
            R"({"serverId":"alpha","jarPath":)" + to_compact_json(source.string()) + "}"},
           {"remove_plugin", R"({"serverId":"alpha","fileName":"p.jar"})"}}) {
    SCOPED_TRACE(name);
    // The change stops at the first file that its copy of the plugins folder copies.
    SystemCallStop stop("copy_file_range");
    std::future<Answer> changing = send(name, arguments);
    ASSERT_TRUE(stop.reached());

    std::future<Answer> listed = send("list_plugins", R"({"serverId":"alpha"})");
    ASSERT_EQ(listed.wait_for(0s), std::future_status::ready);  // answered on this thread, at once
    EXPECT_TRUE(listed.get().has_value());
    EXPECT_EQ(error_of(send("remove_plugin", R"({"serverId":"alpha","fileName":"p.jar"})").get()),
              k_changing_plugins.refusal);

    stop.release();
    ASSERT_EQ(changing.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(changing.get().has_value());
  }
  EXPECT_THAT(files("plugins"), ElementsAre("copied.jar", "uploaded.jar"));
}

}  // namespace
}  // namespace emberkeep::test
