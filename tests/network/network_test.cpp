/*
 * Checks the port check and the LAN address, both directly and through the page's commands. A
 * fixture variable points the address probe at loopback, so the answers do not depend on the
 * network of the machine.
 */
#include <gmock/gmock.h>

#include "commands/network/commands.h"
#include "commands/network/lan_address.h"
#include "commands/network/port_check.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/services/loopback_server.h"
#include "fixtures/support/sandbox.h"
#include "platform/sockets.h"

namespace emberkeep::test {
namespace {

using testing::AllOf, testing::Ge, testing::Le, testing::Optional;

class Network : public testing::Test {
 protected:
  ScopedVariable probe{"EMBERKEEP_LAN_PROBE", "127.0.0.1"};
  RecordingApp app;
};

TEST_F(Network, FreePortIsAvailableWithoutSuggestion) {
  // Port 0 always opens; any other could be taken by a test running beside this one.
  EXPECT_EQ(must(app.call(network_commands(), "check_port", R"({"port":0})")),
            R"({"port":0,"available":true,"message":"0 포트를 사용할 수 있습니다.","suggestedPort":null,)"
            R"("lanIp":"127.0.0.1","address":"127.0.0.1:0"})");
}

TEST_F(Network, TakenPortGetsTheLowestFreePortOfTheRangeIfThereIsOne) {
  // Holds its port until the test ends, which keeps that port taken for each check below.
  const LoopbackServer holder(Scheme::Http);
  const uint16_t taken = holder.port();

  const PortCheck check = check_port(taken);
  EXPECT_FALSE(check.available);
  EXPECT_THAT(check.suggested_port, Optional(AllOf(Ge(25566), Le(25699))));
  EXPECT_EQ(check.message,
            std::to_string(taken) +
                " 포트가 이미 사용 중입니다. 다른 서버나 프로그램을 종료하거나 포트를 변경하세요.");

  EXPECT_EQ(check_port(taken, {0, 0}).suggested_port, 0) << "the last port of the range is tried";
  // Port 0 opens, so it is suggested although later ports of the range may be free too.
  EXPECT_EQ(check_port(taken, {0, 25699}).suggested_port, 0);

  // The range holds nothing but the taken port, so there is no suggestion, and the message stays
  // the same.
  const PortCheck exhausted = check_port(taken, {taken, taken});
  EXPECT_EQ(exhausted.suggested_port, std::nullopt);
  EXPECT_EQ(exhausted.message, check.message);
}

TEST_F(Network, LanAddressFallsBackToLoopback) {
  EXPECT_EQ(local_address_towards("127.0.0.1", 80), "127.0.0.1");
  EXPECT_EQ(must(app.call(network_commands(), "get_lan_ip")), R"("127.0.0.1")");

  for (const char* target : {"127.0.0.9", "::1", "", "no address"}) {
    // Replaces the fixture's value for one round of the loop. Another loopback address, an IPv6
    // one, an empty text and a text that is no address must all end in the same answer.
    const ScopedVariable other_probe("EMBERKEEP_LAN_PROBE", target);
    EXPECT_EQ(get_lan_ip(), "127.0.0.1") << target;
  }
}

}  // namespace
}  // namespace emberkeep::test
