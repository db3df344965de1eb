#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <thread>

#include "platform/result.h"

namespace emberkeep {

/// Where the page is looked for first. Its stored preferences belong to the port, so the port stays the same.
constexpr uint16_t k_default_port = 21650;

/// An HTTP server on 127.0.0.1 that gives every connection a thread, because event streams and long commands
/// keep theirs for long.
class LoopbackListener : public httplib::Server {
 public:
  LoopbackListener();
  /// Waits for the connections that are still served.
  ~LoopbackListener() override;

  /// Takes exactly `port` (0: any free one), or with none the first free one from `k_default_port` on, and
  /// answers which. Connections wait from now until `start`.
  [[nodiscard]] Result<uint16_t> bind(std::optional<uint16_t> port);

  /// Serves on threads of its own.
  void start();

 private:
  std::thread acceptor_;
};

}  // namespace emberkeep
