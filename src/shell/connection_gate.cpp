/*
 * Moves each connection between one watching thread and three pools of workers. A new connection
 * enters the inbox, the watching thread takes it into `waiting_` and reads until the head screen
 * gives a verdict, and `dispatch` passes it to a pool. There `serve` runs the exchange and puts a
 * connection that can go on back into the inbox. Only one side holds a connection at a time, so
 * its fields need no lock; `ended` is atomic because other threads set it to break off an
 * exchange.
 */
#include "shell/connection_gate.h"

#ifndef _WIN32
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "shell/connection_stream.h"
#include "shell/socket_calls.h"

namespace emberkeep {
namespace {

/// A refused client is given this long, and this much of what it still sends, to read its answer: closing a
/// socket with unread bytes would reset the connection and lose the answer.
constexpr std::chrono::seconds k_linger_time{1};
constexpr size_t k_max_linger_bytes = 1 << 20;
/// After a body at least this large the allocator gives its memory back to the system.
constexpr uint64_t k_trim_after_bytes = 1 << 20;

/// A quarter of the descriptors that the process may open, so that a crowd of unfinished heads leaves room
/// for the connections that matter and for the servers' files.
size_t max_waiting_heads() {
#ifdef _WIN32
  return 1024;  // sockets are not descriptors of the C runtime there, and have no such limit
#else
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 64;
  // A limit of 1024 descriptors gives 256 heads; a limit of 128 gives 32, which is raised to 64;
  // an unlimited process gets 1024.
  return std::clamp<size_t>(limit.rlim_cur / 4, 64, 1024);
#endif
}

void give_memory_back() {
#ifndef _WIN32
  malloc_trim(0);
#endif
}

std::string_view reason_of(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    // Reached by the 503 that `dispatch` sends. A new refusal status needs its own case, or it
    // goes out with this text.
    default:
      return "Service Unavailable";
  }
}

void send_refusal(socket_t socket, int status) {
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason_of(status)) +
                             "\r\nContent-Length: 0\r\nConnection: close\r\nCache-Control: no-store\r\n"
                             "X-Content-Type-Options: nosniff\r\n\r\n";
  // The answer fits in any socket's buffer; a client that does not read it loses it.
  (void)socket_calls::send_now(socket, answer.data(), answer.size());
}

void close_socket(socket_t socket) {
  ::shutdown(socket, socket_calls::k_shut_both);
  socket_calls::close_now(socket);
}

}  // namespace

// One accepted socket with the state that follows it from head to head. Shared ownership keeps it
// alive in a worker's task after `waiting_` has let go of it.
struct ConnectionGate::Connection {
  Connection(socket_t accepted, const HeadRules& rules) : socket(accepted), screen(rules) {}

  const socket_t socket;
  std::string received;
  HeadScreen screen;
  Clock::time_point deadline;
  // Given anew each time the connection enters `waiting_`; the smallest number is the first to
  // make room.
  uint64_t order = 0;
  bool is_lingering = false;
  size_t drained = 0;
  HeadVerdict verdict;
  std::atomic<bool> ended = false;
};

ConnectionGate::ConnectionGate(HeadRules rules, std::chrono::milliseconds write_timeout, Serve serve)
    : rules_(std::move(rules)),
      write_timeout_(write_timeout),
      serve_(std::move(serve)),
      max_waiting_heads_(max_waiting_heads()) {
  // Started in the body, when the members that the thread uses at once are all constructed.
  watcher_ = std::thread([this] { watch(); });
}

ConnectionGate::~ConnectionGate() {
  stop();
}

void ConnectionGate::admit(socket_t socket) {
  socket_calls::make_non_blocking(socket);
  const int yes = 1;
  // Without this, small writes could be held back until earlier data is acknowledged.
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
  auto connection = std::make_shared<Connection>(socket, rules_);
  connection->deadline = Clock::now() + k_head_time;
  hand_back(std::move(connection));
}

// The flag is tested under the lock that guards the inbox. A connection is therefore either queued
// before the watching thread's last sweep, which closes it, or closed here; none is left behind in
// the inbox.
void ConnectionGate::hand_back(Shared connection) {
  {
    const std::lock_guard lock(inbox_mutex_);
    if (!stopping_) {
      inbox_.push_back(std::move(connection));
    } else {
      close_socket(connection->socket);
      return;
    }
  }
  sockets_.wake();
}

void ConnectionGate::stop() {
  {
    const std::lock_guard lock(inbox_mutex_);
    // The destructor calls this again after an explicit stop, and then there is nothing left to
    // do.
    if (stopping_) return;
    stopping_ = true;
  }
  sockets_.wake();
  // The watching thread must be gone before `active_` is walked: it alone dispatches, so no
  // exchange can begin after the walk and miss its end.
  if (watcher_.joinable()) watcher_.join();
  {
    const std::lock_guard lock(active_mutex_);
    for (const Shared& connection : active_) {
      // Set before the shutdown, so that a worker woken by the shutdown already finds the flag.
      connection->ended = true;
      ::shutdown(connection->socket, socket_calls::k_shut_both);
    }
  }
  commands_.finish();
  streams_pool_.finish();
  assets_.finish();
}

void ConnectionGate::watch() {
  while (true) {
    for (const socket_t socket : sockets_.wait(next_timeout_ms())) {
      const auto found = waiting_.find(socket);
      if (found == waiting_.end()) continue;
      // A copy, since the handlers may erase the entry from `waiting_` and would otherwise be left
      // with a dangling reference.
      const Shared connection = found->second;
      if (connection->is_lingering) {
        drain(connection);
      } else {
        read_head(connection);
      }
    }

    std::vector<Shared> arrived;
    {
      const std::lock_guard lock(inbox_mutex_);
      if (stopping_) break;
      // Swapping keeps the lock short: workers can hand connections back while these are being
      // taken in.
      arrived.swap(inbox_);
    }
    for (Shared& connection : arrived) take_in(std::move(connection));
    expire();
  }
  for (const auto& [socket, connection] : waiting_) close_socket(socket);
  waiting_.clear();
  const std::lock_guard lock(inbox_mutex_);
  for (const Shared& connection : inbox_) close_socket(connection->socket);
  inbox_.clear();
}

void ConnectionGate::take_in(Shared connection) {
  if (waiting_.size() >= max_waiting_heads_) {
    // The oldest unfinished head makes room: a client that trickles holds its place for the least time.
    const auto oldest =
        std::ranges::min_element(waiting_, {}, [](const auto& entry) { return entry.second->order; });
    close_waiting(oldest->first);
  }
  connection->order = next_order_++;
  const socket_t socket = connection->socket;
  if (!sockets_.add(socket)) {
    close_socket(socket);
    return;
  }
  waiting_.emplace(socket, connection);
  // A kept connection may bring the next head with the last body.
  if (!connection->received.empty()) {
    // These bytes have already left the socket, so it will not report them as readable. Without
    // this look, a complete head could lie here until its deadline.
    if (const auto verdict = connection->screen.screen(connection->received)) {
      if (verdict->refusal != 0) return refuse(connection, verdict->refusal);
      connection->verdict = *verdict;
      return dispatch(connection);
    }
  }
}

void ConnectionGate::read_head(const Shared& connection) {
  std::array<char, 16 << 10> buffer{};
  while (true) {
    const ssize_t count = socket_calls::receive_now(connection->socket, buffer.data(), buffer.size());
    if (count < 0 && socket_calls::was_interrupted()) continue;
    if (count < 0 && socket_calls::would_block()) return;
    // Zero means that the client has closed its side and a negative count that the socket failed;
    // either way the head stays unfinished and gets no answer.
    if (count <= 0) return close_waiting(connection->socket);

    connection->received.append(buffer.data(), static_cast<size_t>(count));
    // The screen is shown the whole text so far, not just the new piece.
    if (const auto verdict = connection->screen.screen(connection->received)) {
      if (verdict->refusal != 0) return refuse(connection, verdict->refusal);
      connection->verdict = *verdict;
      return dispatch(connection);
    }
  }
}

void ConnectionGate::drain(const Shared& connection) {
  std::array<char, 16 << 10> buffer{};
  while (true) {
    const ssize_t count = socket_calls::receive_now(connection->socket, buffer.data(), buffer.size());
    if (count < 0 && socket_calls::was_interrupted()) continue;
    if (count < 0 && socket_calls::would_block()) return;
    connection->drained += static_cast<size_t>(std::max<ssize_t>(count, 0));
    // 64 full buffers make exactly 1048576 bytes and are still accepted; the next byte closes the
    // connection.
    if (count <= 0 || connection->drained > k_max_linger_bytes) return close_waiting(connection->socket);
  }
}

// The connection stays in `waiting_` and under watch, so `watch` sends its further input to
// `drain`, and `expire` closes it if the client neither finishes nor leaves. Only the sending side
// is shut, which shows the client where the answer ends.
void ConnectionGate::refuse(const Shared& connection, int status) {
  send_refusal(connection->socket, status);
  ::shutdown(connection->socket, socket_calls::k_shut_send);
  connection->is_lingering = true;
  // Swapping releases the memory, which `clear` would keep for the whole linger time.
  std::string().swap(connection->received);
  connection->deadline = Clock::now() + k_linger_time;
}

// The socket leaves the watcher and the map before it is closed, because the system may give its
// number to a new connection right afterwards. It is passed by value, as the caller's copy may
// live in the entry erased here.
void ConnectionGate::close_waiting(socket_t socket) {
  sockets_.remove(socket);
  waiting_.erase(socket);
  close_socket(socket);
}

void ConnectionGate::expire() {
  const auto now = Clock::now();
  // Collected first, because `close_waiting` erases from the map that the loop walks.
  std::vector<socket_t> expired;
  for (const auto& [socket, connection] : waiting_) {
    if (connection->deadline <= now) expired.push_back(socket);
  }
  for (const socket_t socket : expired) close_waiting(socket);
}

int ConnectionGate::next_timeout_ms() const {
  auto soonest = Clock::now() + std::chrono::seconds(1);
  for (const auto& [socket, connection] : waiting_) soonest = std::min(soonest, connection->deadline);
  // Rounded up: with 0.4 ms left the wait is 1 ms, where 0 would make the thread spin until the
  // deadline. An overdue deadline gives 0, and with nothing due the wait is at most a second.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

// Takes the socket from the watcher first, so that the watching thread and a worker never read
// from it at once.
void ConnectionGate::dispatch(const Shared& connection) {
  sockets_.remove(connection->socket);
  waiting_.erase(connection->socket);

  const RequestKind kind = connection->verdict.kind;
  // Only the watching thread raises this counter and workers only lower it, so the limit cannot be
  // overshot between this test and the increment below. Requests being served count too, until
  // `serve` returns.
  if (kind == RequestKind::asset && waiting_assets_ >= k_max_waiting_assets) {
    send_refusal(connection->socket, 503);
    close_socket(connection->socket);
    return;
  }
  {
    const std::lock_guard lock(active_mutex_);
    // Entered before the task is spawned, so that the worker's `forget` cannot run ahead of it.
    active_.insert(connection);
    if (kind == RequestKind::stream) {
      streams_.push_back(connection);
      // The 65th stream is added first and then the front one is dropped, which leaves 64. The
      // dropped one stays in `active_` until its worker forgets it.
      if (streams_.size() > k_max_streams) {
        // The page of the oldest stream, if it is still there, opens a new one.
        const Shared oldest = streams_.front();
        streams_.pop_front();
        oldest->ended = true;
        ::shutdown(oldest->socket, socket_calls::k_shut_both);
      }
    }
  }
  switch (kind) {
    case RequestKind::command:
      commands_.spawn([this, connection] { serve(connection); });
      break;
    case RequestKind::stream:
      streams_pool_.spawn([this, connection] { serve(connection); });
      break;
    case RequestKind::asset:
      ++waiting_assets_;
      assets_.spawn([this, connection] {
        serve(connection);
        --waiting_assets_;
      });
      break;
  }
}

void ConnectionGate::serve(const Shared& connection) {
  const HeadVerdict verdict = connection->verdict;
  const bool has_body = verdict.content_length > 0 || verdict.is_chunked;
  // A body that nobody asked for stays unread, and with it the connection's place in the byte stream.
  const bool must_close = verdict.kind == RequestKind::stream || verdict.is_chunked ||
                          (verdict.kind == RequestKind::asset && has_body);
  ConnectionStream stream(connection->socket, std::move(connection->received), Clock::now() + k_body_time,
                          write_timeout_, connection->ended);
  bool closed = false;
  // An exchange that was ended while it waited for a worker is not served at all.
  const bool goes_on = !connection->ended && serve_(stream, must_close, closed);
  // With a head of 200 bytes and a body of 50, at least 250 must have been read. After only 220,
  // the other 30 would be taken for the beginning of the next head, so the connection closes
  // instead.
  const bool took_body = stream.bytes_read() >= verdict.head_bytes + verdict.content_length;
  if (verdict.content_length >= k_trim_after_bytes) give_memory_back();

  // Must come before the close: `stop` and `dispatch` shut down sockets found in the shared lists,
  // and a closed number may already belong to another connection.
  forget(connection);
  if (!goes_on || must_close || closed || !took_body || connection->ended) {
    close_socket(connection->socket);
    return;
  }
  // Bytes beyond this request begin the next one; `take_in` screens them before it waits for more.
  connection->received = stream.take_unread();
  connection->screen = HeadScreen(rules_);
  connection->is_lingering = false;
  connection->deadline = Clock::now() + k_head_time;
  hand_back(connection);
}

void ConnectionGate::forget(const Shared& connection) {
  const std::lock_guard lock(active_mutex_);
  active_.erase(connection);
  // Finds nothing for a command or an asset, or for a stream that `dispatch` has already dropped.
  std::erase(streams_, connection);
}

}  // namespace emberkeep
