/*
 * Tests what is reported when the disk is full: an action that took effect must be told apart from
 * its record that could not be written. The disk is simulated through global hooks around disk
 * calls, which `fill_disk` sets and `TearDown` resets. A test has to create its files before it
 * calls `fill_disk`.
 */
#include <cerrno>

#include "commands/settings/server_properties.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "fixtures/support/wait_for.h"
#include "server/server_test.h"

namespace emberkeep::test {
namespace {

const std::string k_no_space = "No space left on device (os error 28)";

/// Every write to a file fails as on a full disk; renames and deletions still work, as they do there.
class FullDisk : public ServerTest {
 protected:
  static void fill_disk() {
    refused_disk_call_error = ENOSPC;
    // Returning false refuses the call with the error set above; other calls go through.
    before_disk_call = [](std::string_view call) { return call != "write"; };
  }
  void TearDown() override {
    // The hooks are globals and would otherwise fail the writes of later tests.
    before_disk_call = nullptr;
    refused_disk_call_error = EIO;
  }

  std::string listed_status() { return must(list_servers(app.state())).at(0).status; }
};

TEST_F(FullDisk, AStartOrAStopThatTookEffectSaysThatOnlyItsRecordFailed) {
  const ServerInstance server = add_fake_server(sandbox);
  fill_disk();
  const std::string started_only = "서버를 시작했지만 상태를 저장하지 못했습니다: " + k_no_space;
  EXPECT_EQ(error_of(start_server(app.handle(), "alpha")), started_only);
  ASSERT_TRUE(
      wait_for([&] { return testing::Value(line_events(), testing::Contains(HasSubstr("Done ("))); }));
  EXPECT_TRUE(is_running());
  // The listing must follow the running process, since the stored status could not be changed.
  EXPECT_EQ(listed_status(), "running");
  EXPECT_EQ(error_of(start_server(app.handle(), "alpha")), started_only) << "one that was running already";

  EXPECT_EQ(error_of(stop_server(app.handle(), "alpha")),
            "서버를 종료했지만 상태를 저장하지 못했습니다: " + k_no_space);
  EXPECT_FALSE(is_running());
  EXPECT_FALSE(is_fake_server_alive(server));
  // A single "stop" shows that the server was ended by its own command and that the failed save
  // did not send it again.
  EXPECT_EQ(received_input(server), "stop\n");
  EXPECT_EQ(listed_status(), "stopped");
  EXPECT_EQ(error_of(stop_server(app.handle(), "alpha")), k_no_space) << "nothing was stopped";
  EXPECT_THAT(status_events(), IsEmpty()) << "no status that is not stored is announced";
}

TEST_F(FullDisk, ASaveOfServerPropertiesThatFailsLeadsWithWhatWasNotSaved) {
  sandbox.add_server();
  // Without a file, the failed save must not leave an empty or partial one. With a file, the old
  // content must survive whole.
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over a file" : "without a file");
    if (existed) sandbox.write("servers/alpha/server.properties", "motd=old\n");
    fill_disk();
    EXPECT_EQ(error_of(save_server_properties("alpha", {.properties = {{"motd", "new"}}})),
              "server.properties를 저장하지 못했습니다: " + k_no_space);
    // Lifts the refusal so that the next round can write its old file.
    before_disk_call = nullptr;
    const auto left = read_file_if_present(sandbox.path("servers/alpha/server.properties"));
    EXPECT_EQ(must(left), existed ? std::optional<std::string>("motd=old\n") : std::nullopt);
  }
}

}  // namespace
}  // namespace emberkeep::test
