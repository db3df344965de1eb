#include "shell/loopback_listener.h"

#ifndef _WIN32
#include <pthread.h>
#endif

#include <string>
#include <utility>

#include "platform/os_error.h"
#include "shell/connection_gate.h"
#include "shell/socket_calls.h"

#ifdef _WIN32
#include "platform/windows/windows_error.h"
#endif

namespace emberkeep {
namespace {

constexpr char k_address[] = "127.0.0.1";
constexpr int k_fallback_ports = 100;
constexpr size_t k_max_requests_per_connection = 100'000;
/// A browser stops reading while the page shows a question, and its event stream should survive that.
constexpr std::chrono::minutes k_write_timeout{10};

/// The library's queue for accepted sockets: handing one to the gate never blocks.
class HandOver : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> hand_over) override { hand_over(); }
  void shutdown() override {}
};

/// In place of the library's SO_REUSEPORT, with which a second instance would take over half of the requests.
/// On Windows SO_REUSEADDR would let anyone take the port over, and rebinding after a restart needs nothing.
void allow_rebinding_after_restart(socket_t socket) {
  const int yes = 1;
#ifdef _WIN32
  setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
}

/// The library matches paths and headers by recursion, up to 6 MiB deep for the longest that it accepts, and
/// before any secret is checked. New threads get as little as 2 MiB, depending on the user's stack limit.
/// On Windows every thread gets the stack that the executable's header names (linked with a larger one).
void give_new_threads_a_full_stack() {
#ifndef _WIN32
  constexpr size_t k_stack_bytes = 8 << 20;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, k_stack_bytes);
  pthread_setattr_default_np(&attributes);
  pthread_attr_destroy(&attributes);
#endif
}

}  // namespace

LoopbackListener::LoopbackListener(HeadRules rules) {
  give_new_threads_a_full_stack();
  gate_ = std::make_unique<ConnectionGate>(
      std::move(rules), k_write_timeout,
      [this](httplib::Stream& stream, bool close_connection, bool& connection_closed) {
        return process_request(stream, close_connection, connection_closed, nullptr);
      });
  new_task_queue = [] { return new HandOver; };
  set_socket_options(allow_rebinding_after_restart);
  // Head and body are sent apart; without this every answer waits for a delayed acknowledgement.
  set_tcp_nodelay(true);
  set_keep_alive_max_count(k_max_requests_per_connection);
  set_write_timeout(k_write_timeout);
}

// The library's `stop` does nothing until the acceptor has begun, so the socket is closed here.
LoopbackListener::~LoopbackListener() {
  const socket_t socket = svr_sock_.exchange(INVALID_SOCKET);
  if (socket != INVALID_SOCKET) ::shutdown(socket, socket_calls::k_shut_both);
  if (acceptor_.joinable()) acceptor_.join();
  if (socket != INVALID_SOCKET) socket_calls::close_now(socket);
  gate_->stop();
}

bool LoopbackListener::process_and_close_socket(socket_t socket) {
  gate_->admit(socket);
  return true;
}

Result<uint16_t> LoopbackListener::bind(std::optional<uint16_t> port) {
  const int first = port.value_or(k_default_port);
  const int last = port ? first : first + k_fallback_ports;
  int bound = first == 0 ? bind_to_any_port(k_address) : -1;
  for (int candidate = first; bound < 0 && first != 0 && candidate <= last; ++candidate) {
    if (bind_to_port(k_address, candidate)) bound = candidate;
  }
  if (bound < 0) {
#ifdef _WIN32
    const std::string cause = windows::windows_error_text(static_cast<unsigned long>(::WSAGetLastError()));
#else
    const std::string cause = last_os_error_text();
#endif
    return fail("포트 " + std::to_string(first) + "번을 열지 못했습니다: " + cause);
  }
  // The library's queue of five drops connections when the page opens several at once.
  ::listen(svr_sock_, SOMAXCONN);
  return static_cast<uint16_t>(bound);
}

void LoopbackListener::start() {
  acceptor_ = std::thread([this] { listen_after_bind(); });
}

}  // namespace emberkeep
