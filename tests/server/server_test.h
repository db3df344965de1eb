/*
 * Gives the server tests a sandbox, a recording app and short helpers around the server commands.
 * A test starts fake servers or puts a process of its own into the table of running servers, then
 * compares the stored status, the console log and the events that the app recorded. Those are
 * separate records of one run, so a test can check that they agree.
 */
#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/models/events.h"
#include "commands/models/json_reader.h"
#include "commands/server/console_log.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "commands/storage/registry.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/fake_server/fake_server.h"

namespace emberkeep::test {

using Texts = std::vector<std::string>;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

/// A process that nothing ends, as one stuck in the kernel; the test decides what asking it gives.
class StuckProcess : public ChildProcess {
 public:
  explicit StuckProcess(Result<std::optional<int>> answer = std::nullopt) : answer_(std::move(answer)) {}

  bool has_input() const override { return false; }
  Result<> write_input(std::string_view) override { return fail("no input"); }
  // Answers at once whatever the timeout, so a stop that waits in steps does not spend them; the
  // default, no exit code, means still running.
  Result<std::optional<int>> wait_for(std::chrono::milliseconds) override { return answer_; }
  // Reports success although nothing ends, so only wait_for can tell the caller that the process
  // is still there.
  Result<> terminate() override { return {}; }
  Result<> kill() override { return {}; }

 private:
  Result<std::optional<int>> answer_;
};

class ServerTest : public testing::Test {
 protected:
  /// Starts a registered fake server and waits until it is up.
  ServerInstance start(const ServerInstance& server) {
    const ServerInstance started = must(start_server(app.handle(), server.id));
    EXPECT_TRUE(wait_for_console(server));
    return started;
  }

  ServerInstance start_fake(const std::string& id = "alpha", std::string_view options = "") {
    return start(add_fake_server(sandbox, id, options));
  }

  /// Registers "alpha" and enters `process` into the table for it.
  ServerInstance add_running(std::shared_ptr<ChildProcess> process) {
    sandbox.add_server();
    // The entry skips start_server, so the test sees no event of a start; the lock is a temporary
    // and is released before the status is stored.
    app.state().running_servers.lock()->emplace("alpha", RunningServer{std::move(process)});
    return must(store_server_status("alpha", "running"));
  }

  void type(const std::string& command_line) { must(send_command(app.state(), "alpha", command_line)); }

  bool is_running(const std::string& id = "alpha") { return is_server_running(app.state(), id); }
  bool wait_until_ended() {
    return wait_for([&] { return !is_running(); });
  }

  static std::string stored_status(const std::string& id = "alpha") { return must(find_server(id)).status; }
  static Texts console() { return must(read_console_log("alpha", 1'000'000)); }

  Texts status_events() const { return event_field("server-status", &ServerStatusChange::status); }
  Texts line_events() const { return event_field("server-log", &ConsoleLine::line); }

  // Built before the app and destroyed after it, since members go in reverse order.
  Sandbox sandbox;
  RecordingApp app;

 private:
  template <typename Event>
  Texts event_field(std::string_view name, std::string Event::*field) const {
    Texts values;
    for (const std::string& payload : app.payloads(name)) {
      values.push_back(must(read_json_text<Event>(payload)).*field);
    }
    return values;
  }
};

}  // namespace emberkeep::test
