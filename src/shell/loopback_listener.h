#pragma once

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "platform/result.h"
#include "shell/request_head.h"

namespace emberkeep {

/// Where the page is looked for first. Its stored preferences belong to the port, so the port stays the same.
constexpr uint16_t k_default_port = 21650;

class ConnectionGate;

/// An HTTP server on 127.0.0.1. Request heads are read and judged by `rules` before the library sees them
/// (see `ConnectionGate`); each admitted request gets a thread, because event streams and long commands keep
/// theirs for long.
class LoopbackListener : public httplib::Server {
 public:
  explicit LoopbackListener(HeadRules rules);
  /// Waits for the connections that are still served.
  ~LoopbackListener() override;

  /// Takes exactly `port` (0: any free one), or with none the first free one from `k_default_port` on, and
  /// answers which. Connections wait from now until `start`.
  [[nodiscard]] Result<uint16_t> bind(std::optional<uint16_t> port);

  /// Serves on threads of its own.
  void start();

 private:
  /// Called by the library for each accepted socket, on the acceptor's thread.
  bool process_and_close_socket(socket_t socket) override;

  std::unique_ptr<ConnectionGate> gate_;
  std::thread acceptor_;
};

}  // namespace emberkeep
