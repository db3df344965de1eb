#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "shell/request_head.h"
#include "shell/socket_watcher.h"
#include "shell/task_pool.h"

namespace emberkeep {

/// Stands between the accepted sockets and the threads that answer them. One thread reads every head that is
/// still arriving, without blocking on any of them, and refuses what the rules refuse on its own; only a
/// whole, admitted head gets a worker, from the pool for its kind, so that no client without the secret can
/// hold a thread that a command needs. After each answer a kept connection comes back for its next head.
class ConnectionGate {
 public:
  using Clock = std::chrono::steady_clock;
  /// Answers one request read from the stream; false when the connection cannot go on.
  using Serve = std::function<bool(httplib::Stream& stream, bool close_connection, bool& connection_closed)>;

  static constexpr std::chrono::seconds k_head_time{10};
  static constexpr std::chrono::seconds k_body_time{30};
  static constexpr size_t k_max_streams = 64;
  static constexpr size_t k_max_command_workers = 512;
  static constexpr size_t k_max_asset_workers = 16;
  /// Asset requests waiting for a worker; more are refused.
  static constexpr size_t k_max_waiting_assets = 256;

  ConnectionGate(HeadRules rules, std::chrono::milliseconds write_timeout, Serve serve);
  ~ConnectionGate();

  /// Takes over `socket`.
  void admit(socket_t socket);

  /// Closes every connection and waits for the workers. Nothing is admitted from then on.
  void stop();

 private:
  struct Connection;
  using Shared = std::shared_ptr<Connection>;

  void watch();
  void take_in(Shared connection);
  void read_head(const Shared& connection);
  void drain(const Shared& connection);
  void refuse(const Shared& connection, int status);
  void dispatch(const Shared& connection);
  void serve(const Shared& connection);
  void forget(const Shared& connection);
  void close_waiting(socket_t socket);
  void hand_back(Shared connection);
  [[nodiscard]] int next_timeout_ms() const;
  void expire();

  const HeadRules rules_;
  const std::chrono::milliseconds write_timeout_;
  const Serve serve_;
  const size_t max_waiting_heads_;
  SocketWatcher sockets_;

  std::mutex inbox_mutex_;
  std::vector<Shared> inbox_;
  bool stopping_ = false;

  /// The watching thread's own.
  std::unordered_map<socket_t, Shared> waiting_;
  uint64_t next_order_ = 0;

  std::mutex active_mutex_;
  std::set<Shared> active_;
  std::deque<Shared> streams_;
  std::atomic<size_t> waiting_assets_ = 0;

  TaskPool commands_{k_max_command_workers};
  TaskPool streams_pool_{k_max_streams + 16};
  TaskPool assets_{k_max_asset_workers};
  std::thread watcher_;
};

}  // namespace emberkeep
