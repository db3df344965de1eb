#include <gmock/gmock.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <string>
#include <utility>

#include "commands/network/port_check.h"
#include "fixtures/support/scoped_variable.h"
#include "platform/windows/winsock.h"

// The port check on Windows binds its socket and never listens on it: a listening socket makes Windows ask
// the user to let emberkeep.exe through its firewall. Its answers stay those of a check that listens. The
// linker hands every call of listen in this program to the counter below (--wrap of its import entry).
// Wine has no firewall: that no prompt appears shows only on a real Windows.
namespace {

std::atomic<int> g_listen_calls = 0;

}  // namespace

extern "C" {
extern decltype(&listen) __real___imp_listen;

namespace {

int WSAAPI counted_listen(SOCKET socket, int backlog) {
  ++g_listen_calls;
  return __real___imp_listen(socket, backlog);
}

}  // namespace

decltype(&listen) __wrap___imp_listen = counted_listen;
}

namespace emberkeep::test {
namespace {

using testing::AllOf, testing::Ge, testing::Le, testing::Optional;

/// A TCP socket on 0.0.0.0 and a port of the system's choosing, listening or only bound.
class HeldPort {
 public:
  explicit HeldPort(bool listens) : socket_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    sockaddr_in address{.sin_family = AF_INET};
    int size = sizeof address;
    const bool bound = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    EXPECT_TRUE(bound && (!listens || ::listen(socket_, 4) == 0));
    port_ = ntohs(address.sin_port);
  }
  HeldPort(const HeldPort&) = delete;
  ~HeldPort() { release(); }

  [[nodiscard]] uint16_t port() const { return port_; }
  void release() {
    if (socket_ != INVALID_SOCKET) ::closesocket(std::exchange(socket_, INVALID_SOCKET));
  }

 private:
  SOCKET socket_;
  uint16_t port_ = 0;
};

TEST(WindowsPortCheck, ABoundSocketAnswersAsAListeningOneWould) {
  ASSERT_TRUE(windows::start_winsock());
  const ScopedVariable probe("EMBERKEEP_LAN_PROBE", "127.0.0.1");
  HeldPort server(true);
  // A port that the system has just given and taken back is free.
  HeldPort given_back(false);
  given_back.release();
  const int calls_before = g_listen_calls;

  const PortCheck taken = check_port(server.port());
  EXPECT_FALSE(taken.available);
  EXPECT_THAT(taken.suggested_port, Optional(AllOf(Ge(25566), Le(25699))));
  EXPECT_EQ(check_port(server.port(), {server.port(), server.port()}).suggested_port, std::nullopt);

  for (const uint16_t port : {uint16_t{0}, given_back.port()}) {
    const PortCheck open = check_port(port);
    EXPECT_TRUE(open.available) << port;
    EXPECT_EQ(open.suggested_port, std::nullopt);
    EXPECT_EQ(open.message, std::to_string(port) + " 포트를 사용할 수 있습니다.");
  }
  EXPECT_EQ(g_listen_calls, calls_before) << "no socket of the check listened";
}

}  // namespace
}  // namespace emberkeep::test
