#include <chrono>
#include <future>
#include <thread>

#include "backup/backup_test.h"
#include "commands/backup/commands.h"
#include "commands/dispatch/dispatcher.h"
#include "commands/models/server_change.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

/// Runs each long command on a thread of its own, as the shell's workers do.
class Tasks : public BackupTest {
 public:
  Tasks()
      : dispatcher(backup_commands(),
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
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::promise<void> reached;
    bool first = true;
    const std::thread::id main_thread = std::this_thread::get_id();
    const SystemCallHook hook([&](std::string_view call) {
      if (call == "copy_file_range" && std::this_thread::get_id() != main_thread && first) {
        first = false;
        reached.set_value();
        release.wait_for(10s);
      }
      return true;
    });
    std::future<Answer> copying = send(name, arguments);
    ASSERT_EQ(reached.get_future().wait_for(10s), std::future_status::ready);

    std::future<Answer> listed = send("list_worlds", R"({"serverId":"alpha"})");
    ASSERT_EQ(listed.wait_for(0s), std::future_status::ready);  // answered on this thread, at once
    EXPECT_TRUE(listed.get().has_value());
    // A second change of the same server waits for none: it is refused.
    EXPECT_EQ(error_of(send("restore_backup", R"({"serverId":"alpha","backupId":")" + world + "\"}").get()),
              refusal);

    released.set_value();
    ASSERT_EQ(copying.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(copying.get().has_value());
  }
}

}  // namespace
}  // namespace emberkeep::test
