/*
 * Plays a hostile local client: plain TCP sockets send oversized, unfinished or unauthorised
 * requests to an app running in this same process. The fixture raises the descriptor limit, starts
 * the app and reads its address, in that order. While a socket misbehaves or afterwards, ordinary
 * commands on new connections must still answer quickly, and resident memory is compared with a
 * reading taken earlier in the test. A socket learns that the peer closed while it is receiving,
 * so a test has to receive before it asks.
 */
#include <gmock/gmock.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <list>
#include <numeric>
#include <string>
#include <thread>

#include "commands/dispatch/binding.h"
#include "fixtures/bridge/in_process_app.h"
#include "fixtures/support/wait_for.h"
#include "shell/bridge.h"

// Another local process may send anything. These tests play that process against the real listener.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Growth allowed over the earlier reading: 16,777,216 bytes. That is well below the 100,000,000
// byte body announced in one test and the roughly 64 MiB body sent in another, so keeping either
// in memory would show.
constexpr size_t k_resident_slack = 16 << 20;

size_t resident_bytes() {
  // Hands freed heap pages back to the kernel first; otherwise memory that the allocator merely
  // keeps for reuse would count as growth.
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  // The second field of statm is the resident size in pages, hence the multiplication: 2,560 pages
  // of 4,096 bytes are 10 MiB.
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

/// As many descriptors as the system allows, for the tests with hundreds of connections.
size_t raise_descriptor_limit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // A process may raise its soft limit up to the hard one without privileges.
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur;
}

/// A client that writes whatever it likes.
class RawSocket {
 public:
  explicit RawSocket(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect failed");
    }
    // Without this, the kernel could hold back small writes, such as the single "a" of a trickler,
    // until earlier data is acknowledged.
    const int yes = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  // The destructor closes the descriptor, so a copy would close it twice. Deleting the copy also
  // leaves the class without a move, which is why containers hold it in a std::list or behind a
  // unique_ptr.
  RawSocket(const RawSocket&) = delete;
  ~RawSocket() { ::close(socket_); }

  // Loops because the kernel may accept part of the bytes. True means that the kernel took them
  // all, not that the peer read them. MSG_NOSIGNAL turns a write to a closed connection into a
  // false result instead of a SIGPIPE that would end the test program.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  /// What is there now, without waiting.
  std::string take_available() { return receive(0ms, false); }

  /// Reads until the peer closes or `limit` passes; with `until_first`, only until something arrived.
  std::string receive(std::chrono::milliseconds limit, bool until_first = false) {
    std::string received;
    const auto deadline = Clock::now() + limit;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd watched{.fd = socket_, .events = POLLIN, .revents = 0};
      // The clamp matters: a negative timeout would make poll wait forever. At zero, poll still
      // reports data that is already there, so the limit bounds the waiting and not the reading.
      if (::poll(&watched, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) break;
      char buffer[4096];
      const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
      // Zero is an orderly close and a negative count an error such as a reset. Both count as
      // closed, and what arrived before is still returned.
      if (count <= 0) {
        closed_ = true;
        break;
      }
      received.append(buffer, static_cast<size_t>(count));
      if (until_first) break;
    }
    return received;
  }

  [[nodiscard]] bool was_closed() const { return closed_; }

 private:
  int socket_;
  // Set by receive alone; a failed send leaves it false.
  bool closed_ = false;
};

CommandTable commands() {
  return {main_command(
      "sum", +[](std::vector<uint8_t> bytes) { return std::reduce(bytes.begin(), bytes.end(), 0ULL); },
      "bytes")};
}

class BridgeAbuseTest : public testing::Test {
 protected:
  /// A command on a new connection, as a page that has just opened would send it, answers at once.
  void expect_a_command_answers_at_once() {
    // Repeats the call on three new connections, so one lucky free worker is not enough. The clock
    // starts once the client object exists.
    for (int call = 0; call < 3; ++call) {
      BridgeClient fresh(address);
      const auto started = Clock::now();
      EXPECT_EQ(fresh.call("sum", R"({"bytes":[1,2]})"), "3");
      EXPECT_LT(Clock::now() - started, 100ms);
    }
  }

  // Ends its own line but not the head, so callers can append more headers and must add the blank
  // line themselves.
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(address.port) + "\r\n"; }
  std::string secret() const { return "X-Emberkeep-Token: " + address.token + "\r\n"; }

  // Members are initialised in this order: the limit has to be raised before the app opens
  // descriptors, and the address comes from the running app.
  const size_t descriptors = raise_descriptor_limit();
  InProcessApp app{plain_registrations(commands())};
  BridgeAddress address = app.address();
};

TEST_F(BridgeAbuseTest, AHugeHeadWithoutTheSecretIsCutOffEarly) {
  // Warms up the command path before the memory reading, so that what a first call allocates is
  // not taken for growth.
  expect_a_command_answers_at_once();
  const size_t before = resident_bytes();

  RawSocket flood(address.port);
  std::string answer;
  // Floods from a second thread so that commands can be tried while the flood is running.
  std::jthread sender([&] {
    std::string chunk;
    for (int line = 0; line < 1000; ++line) chunk += "X-Filler-" + std::to_string(line) + ": some text\r\n";
    flood.send("GET / HTTP/1.1\r\n");
    // 200,000 lines at most; the answer should come after the first hundred.
    for (int sent = 0; sent < 200 && answer.empty(); ++sent) {
      if (!flood.send(chunk)) break;
      // Looks for the answer between chunks, because a reset provoked by further writes could
      // discard an answer that is still unread.
      answer = flood.take_available();
    }
  });
  expect_a_command_answers_at_once();
  // The sender uses both the socket and the answer without a lock, so it must be finished before
  // this thread touches them.
  sender.join();
  answer += flood.receive(2s);
  EXPECT_THAT(answer, testing::StartsWith("HTTP/1.1 431 "));
  EXPECT_LT(resident_bytes(), before + k_resident_slack);
}

TEST_F(BridgeAbuseTest, AForeignHostOrAWrongSecretIsRefusedOnItsOwnLine) {
  // No head here has its closing blank line, so an answer proves that the refusal did not wait for
  // the rest. The last case sends the right secret first and still gets 403, because its Host
  // lacks the port.
  const struct {
    std::string head_start;
    std::string status;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: rebound.example:" + std::to_string(address.port) + "\r\n", "403"},
      {"POST /ipc/sum HTTP/1.1\r\n" + host() + "X-Emberkeep-Token: 00\r\n", "401"},
      {"POST /ipc/sum HTTP/1.1\r\nX-Emberkeep-Token: " + address.token + "\r\nHost: localhost\r\n", "403"},
  };
  for (const auto& [head_start, status] : cases) {
    SCOPED_TRACE(head_start);
    RawSocket client(address.port);
    ASSERT_TRUE(client.send(head_start));
    EXPECT_THAT(client.receive(5s), testing::StartsWith("HTTP/1.1 " + status + " "));
    EXPECT_TRUE(client.was_closed());
  }
}

TEST_F(BridgeAbuseTest, ABodyIsNeverReadWithoutTheSecretNorOverTheLimit) {
  const size_t before = resident_bytes();
  // One byte over the limit. Neither case sends any body, so the answer has to come from the head
  // alone: 401 without the secret, 413 with it.
  const std::string too_large = std::to_string(k_max_request_body_bytes + 1);
  const struct {
    std::string head;
    std::string status;
  } cases[] = {
      {"POST /ipc/sum HTTP/1.1\r\n" + host() + "Content-Length: 100000000\r\n\r\n", "401"},
      {"POST /ipc/sum HTTP/1.1\r\n" + host() + secret() + "Content-Length: " + too_large + "\r\n\r\n", "413"},
  };
  for (const auto& [head, status] : cases) {
    SCOPED_TRACE(head);
    RawSocket client(address.port);
    ASSERT_TRUE(client.send(head));
    // Receiving lasts until the peer closes, so the one second covers the close as well as the
    // answer.
    const auto started = Clock::now();
    EXPECT_THAT(client.receive(5s), testing::StartsWith("HTTP/1.1 " + status + " "));
    EXPECT_TRUE(client.was_closed());
    EXPECT_LT(Clock::now() - started, 1s);
  }
  expect_a_command_answers_at_once();
  EXPECT_LT(resident_bytes(), before + k_resident_slack);
}

TEST_F(BridgeAbuseTest, AnAssetRequestWithABodyEndsItsConnection) {
  RawSocket client(address.port);
  ASSERT_TRUE(client.send("GET / HTTP/1.1\r\n" + host() + "Content-Length: 40\r\n\r\n"));
  // Arrives where the 40 announced body bytes are due. Were the connection kept with that body
  // unread, these bytes could be taken for a request and open an event stream.
  ASSERT_TRUE(client.send("GET /events?token=" + address.token + " HTTP/1.1\r\n" + host() + "\r\n"));
  const std::string answer = client.receive(5s);
  EXPECT_THAT(answer, testing::StartsWith("HTTP/1.1 404 "));
  EXPECT_THAT(answer, testing::Not(testing::HasSubstr("event-stream")));
  EXPECT_TRUE(client.was_closed());
}

TEST_F(BridgeAbuseTest, TricklingConnectionsHoldNoWorker) {
  expect_a_command_answers_at_once();
  const size_t before = resident_bytes();
  // Both ends of a connection live in this process and cost two descriptors, with 200 set aside
  // for everything else. A limit of 1,024 gives 412 connections; 4,096 would give 1,948 and is
  // capped at 600.
  const size_t count = std::min<size_t>(600, (descriptors - 200) / 2);
  std::list<RawSocket> tricklers;
  for (size_t index = 0; index < count; ++index) {
    // The header line has no end, so the head stays unfinished while the rounds below add a byte
    // at a time.
    tricklers.emplace_back(address.port).send("GET / HTTP/1.1\r\nX-Slow: ");
  }
  for (int round = 0; round < 3; ++round) {
    for (RawSocket& trickler : tricklers) trickler.send("a");
    expect_a_command_answers_at_once();
  }
  EXPECT_LT(resident_bytes(), before + k_resident_slack);
}

TEST_F(BridgeAbuseTest, ManyEventStreamsLeaveCommandsTheirWorkersAndTheOldestEnd) {
  constexpr size_t k_streams = 100;
  // Of 100 streams, numbers 0 to 35 must be ended and 36 to 99 stay open.
  constexpr size_t k_kept = 64;
  expect_a_command_answers_at_once();
  const size_t before = resident_bytes();
  std::vector<std::unique_ptr<RawSocket>> streams;
  for (size_t index = 0; index < k_streams; ++index) {
    auto& stream = streams.emplace_back(std::make_unique<RawSocket>(address.port));
    ASSERT_TRUE(stream->send("GET /events?token=" + address.token + " HTTP/1.1\r\n" + host() + "\r\n"));
    // Waiting for the stream's first bytes before opening the next one settles which streams are
    // the oldest.
    ASSERT_THAT(stream->receive(5s, true), testing::HasSubstr("text/event-stream"));
  }
  expect_a_command_answers_at_once();

  for (size_t index = 0; index < k_streams - k_kept; ++index) {
    SCOPED_TRACE(index);
    streams[index]->receive(5s);
    EXPECT_TRUE(streams[index]->was_closed());
  }
  app.handle().emit("server-log", "\"after\"");
  for (size_t index = k_streams - k_kept; index < k_streams; ++index) {
    SCOPED_TRACE(index);
    std::string received;
    // Collects the pieces, since one read may return only part of the event.
    EXPECT_TRUE(
        wait_for([&] { return (received += streams[index]->receive(50ms, true)).contains("after"); }, 5s));
    EXPECT_FALSE(streams[index]->was_closed());
  }
  streams.clear();
  EXPECT_LT(resident_bytes(), before + k_resident_slack);
}

TEST_F(BridgeAbuseTest, ALargeBodyGivesItsMemoryBackAfterTheAnswer) {
  constexpr size_t k_values = 16 << 20;
  expect_a_command_answers_at_once();
  const size_t before = resident_bytes();
  {
    // The inner block frees this text and the client before memory is read again. The leading 0
    // lets the loop add ",255" without a special first case and leaves the sum at 255 * 16,777,216
    // = 4,278,190,080.
    std::string arguments = R"({"bytes":[0)";
    arguments.reserve(k_values * 4 + 32);
    for (size_t index = 0; index < k_values; ++index) arguments += ",255";
    arguments += "]}";
    BridgeClient client(address);
    EXPECT_EQ(client.call("sum", arguments), std::to_string(255 * k_values));
  }
  EXPECT_LT(resident_bytes(), before + k_resident_slack);
}

TEST(BridgeAbuseSlow, AHeadMustBeWholeWithinTenSeconds) {
  raise_descriptor_limit();
  InProcessApp app{plain_registrations()};
  const BridgeAddress address = app.address();
  std::list<RawSocket> tricklers;
  for (int index = 0; index < 5; ++index) tricklers.emplace_back(address.port).send("GET / HTTP/1.1\r\n");
  const auto started = Clock::now();
  while (Clock::now() - started < 15s) {
    bool any_open = false;
    for (RawSocket& trickler : tricklers) {
      if (trickler.was_closed()) continue;
      // A complete header line per round keeps the connection busy, so a limit that restarted with
      // new data would not end it. The blank line that would finish the head is never sent.
      trickler.send("X: 1\r\n");
      trickler.receive(20ms);
      any_open = any_open || !trickler.was_closed();
    }
    if (!any_open) break;
    std::this_thread::sleep_for(400ms);
  }
  const auto lasted = Clock::now() - started;
  for (RawSocket& trickler : tricklers) EXPECT_TRUE(trickler.was_closed());
  // The clock starts after the connections were opened and a close is noticed about every half
  // second, so the bounds leave room on both sides of ten seconds.
  EXPECT_GT(lasted, 9s);
  EXPECT_LT(lasted, 12s);
}

}  // namespace
}  // namespace emberkeep::test
