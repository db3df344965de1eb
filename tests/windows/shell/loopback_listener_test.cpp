/*
 * Starts a LoopbackListener on a free port for each fixture test and talks to it in handwritten
 * HTTP over raw sockets, so that malformed, slow and silent clients can be played. SetUp supplies
 * the rules and two routes, binds, and builds the expected Host from the port it was given before
 * it starts serving. Requests that keep the rules reach the routes; the others must get an error
 * status and a closed connection. The remaining checks cover the hold on the port and the lookup
 * of the local address.
 */
#include <gmock/gmock.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/sockets.h"
#include "shell/loopback_listener.h"

// The shell's listener on Windows sockets: a local client against the real listener and its gate.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char k_secret[] = "s3cret-token";

/// A client that writes whatever it likes and reads with a time limit.
class RawSocket {
 public:
  explicit RawSocket(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Fatal googletest assertions need a function that returns void, which a constructor is not,
    // so an exception fails the test instead.
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect failed");
    }
    const DWORD limit_ms = 10'000;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit_ms), sizeof limit_ms);
  }
  RawSocket(const RawSocket&) = delete;
  ~RawSocket() { ::closesocket(socket_); }

  // A failure here ends only this function; the calling test goes on and fails again at its next
  // read.
  void send_text(const std::string& text) const {
    ASSERT_EQ(::send(socket_, text.data(), static_cast<int>(text.size()), 0), static_cast<int>(text.size()));
  }

  /// Until `ending` has arrived, the peer has closed, or the time limit has passed.
  [[nodiscard]] std::string receive_until(const std::string& ending) const {
    std::string received;
    char buffer[4096];
    // Searches everything received so far, so an ending split between two reads is found. Bytes
    // that arrive behind the ending in the same read are returned too and not kept for the next
    // call, so on a kept connection the ending should be the last part of the answer.
    while (received.find(ending) == std::string::npos) {
      const int count = ::recv(socket_, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      received.append(buffer, static_cast<size_t>(count));
    }
    return received;
  }

  /// Whether the peer closed the connection (rather than leaving it open past the limit).
  [[nodiscard]] bool is_closed_by_peer() const {
    char byte = 0;
    // Only an orderly close gives 0: the time limit or a reset gives a negative count, and an
    // unread byte gives 1. The answer must therefore have been read to its end before.
    return ::recv(socket_, &byte, 1, 0) == 0;
  }

 private:
  SOCKET socket_;
};

class WindowsListener : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host rule captures the fixture rather than a value, because host_ is still empty here;
    // it is filled in once bind has told the port, before start().
    listener_ = std::make_unique<LoopbackListener>(HeadRules{
        .is_addressed_here = [this](std::string_view host) { return host == host_; },
        .shows_secret = [](std::string_view token) { return token == k_secret; },
        .max_body_bytes = 1024,
    });
    listener_->Get("/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("안녕", "text/plain; charset=utf-8");
    });
    listener_->Post("/ipc/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "application/json");
    });
    // 0 lets the system choose a free port, so tests do not depend on a fixed one; bind returns
    // the port or an error text.
    const auto port = listener_->bind(0);
    ASSERT_TRUE(port) << port.error();
    port_ = *port;
    host_ = "127.0.0.1:" + std::to_string(port_);
    listener_->start();
  }

  // Without a Connection header HTTP/1.1 keeps the connection open, so one client can send several
  // of these.
  [[nodiscard]] std::string get(const std::string& path) const {
    return "GET " + path + " HTTP/1.1\r\nHost: " + host_ + "\r\n\r\n";
  }

  std::unique_ptr<LoopbackListener> listener_;
  uint16_t port_ = 0;
  std::string host_;
};

TEST_F(WindowsListener, ServesKeptConnectionsOnLoopback) {
  const RawSocket client(port_);
  // All rounds share one socket. Each read stops at the end of the body, so nothing of one answer
  // is left to be taken for the next.
  for (int round = 0; round < 3; ++round) {
    client.send_text(get("/hello"));
    const std::string answer = client.receive_until("안녕");
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(answer, HasSubstr("안녕"));
  }
  const std::string body = R"({"a":1})";
  client.send_text("POST /ipc/echo HTTP/1.1\r\nHost: " + host_ + "\r\nX-Emberkeep-Token: " + k_secret +
                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_THAT(client.receive_until(body), HasSubstr("\r\n\r\n" + body));
}

TEST_F(WindowsListener, RefusesWhatTheRulesRefuseAndCloses) {
  // Each case breaks one rule, so the status shows which one refused it. The large body is only
  // announced: 5000 is over the 1024 of SetUp, but no body byte is sent, so the 413 has to come
  // from the head alone.
  const struct {
    std::string name;
    std::string request;
    std::string status;
  } cases[] = {
      {"foreign host", "GET /hello HTTP/1.1\r\nHost: evil.example\r\n\r\n", "403"},
      {"no host", "GET /hello HTTP/1.1\r\n\r\n", "403"},
      {"wrong secret",
       "POST /ipc/echo HTTP/1.1\r\nHost: " + host_ +
           "\r\nX-Emberkeep-Token: guess\r\nContent-Length: 0\r\n\r\n",
       "401"},
      {"no secret", "POST /ipc/echo HTTP/1.1\r\nHost: " + host_ + "\r\nContent-Length: 0\r\n\r\n", "401"},
      {"body too large",
       "POST /ipc/echo HTTP/1.1\r\nHost: " + host_ + "\r\nX-Emberkeep-Token: " + k_secret +
           "\r\nContent-Length: 5000\r\n\r\n",
       "413"},
      {"bare line feeds", "GET /hello HTTP/1.1\nHost: " + host_ + "\n\n", "400"},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.name);
    // A refusal closes the connection, so each case needs its own.
    const RawSocket client(port_);
    client.send_text(refused.request);
    EXPECT_THAT(client.receive_until("\r\n\r\n"), StartsWith("HTTP/1.1 " + refused.status + " "));
    EXPECT_TRUE(client.is_closed_by_peer());
  }
}

TEST_F(WindowsListener, AHeadThatArrivesInPiecesIsServedWhileAnotherClientIsSilent) {
  const RawSocket trickling(port_);
  const std::string request = get("/hello");
  // One send for each byte, with a pause between them, makes the listener go on collecting until
  // the blank line that ends the head.
  for (const char byte : request) {
    trickling.send_text(std::string(1, byte));
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_THAT(trickling.receive_until("안녕"), StartsWith("HTTP/1.1 200 OK\r\n"));

  // The gate's one thread never waits for a client that sends nothing.
  const RawSocket silent(port_);
  // Connected after the silent client: a gate that waited for that one would leave this request
  // unanswered, and the read would end empty after 10 s.
  const RawSocket other(port_);
  other.send_text(get("/hello"));
  EXPECT_THAT(other.receive_until("안녕"), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(WindowsListener, HoldsItsPortAgainstAnotherListener) {
  LoopbackListener second(HeadRules{
      .is_addressed_here = [](std::string_view) { return true; },
      .shows_secret = [](std::string_view) { return true; },
  });
  // Asks for the very port the fixture's listener holds. Binding must fail, so the permissive
  // rules above are never consulted.
  const auto taken = second.bind(port_);
  ASSERT_FALSE(taken);
  EXPECT_THAT(taken.error(), StartsWith("포트 " + std::to_string(port_) + "번을 열지 못했습니다: "));
  EXPECT_FALSE(can_listen_on_port(port_));

  // The destructor has to give the port back before it returns, since the next line asks for it at
  // once.
  listener_.reset();
  EXPECT_TRUE(can_listen_on_port(port_));
}

TEST(WindowsSockets, TheLocalAddressTowardsLoopbackIsLoopback) {
  // The test puts no server on this port, so the address has to be found without a peer that
  // accepts.
  EXPECT_EQ(local_address_towards("127.0.0.1", 25565), "127.0.0.1");
  EXPECT_EQ(local_address_towards("not an address", 25565), std::nullopt);
}

}  // namespace
}  // namespace emberkeep::test
