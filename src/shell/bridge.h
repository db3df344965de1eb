#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "commands/dispatch/dispatcher.h"
#include "shell/asset_table.h"
#include "shell/event_hub.h"
#include "shell/request_head.h"
#include "shell/secret.h"

namespace httplib {
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace emberkeep {

class LoopbackListener;

/// The largest file that the page sends in one request, such as an uploaded jar.
inline constexpr uint64_t k_max_page_file_bytes = uint64_t{256} << 20;
/// A file travels as a JSON list of byte values, up to four characters each, in a frame of other arguments.
inline constexpr uint64_t k_max_request_body_bytes = 4 * k_max_page_file_bytes + (uint64_t{1} << 20);

/// What the bridge serves. The two functions are called on a connection's thread and answer from any thread;
/// a request that they drop unanswered is told that the application is ending.
struct BridgeRoutes {
  AssetTable assets;
  std::string csp;
  std::shared_ptr<EventHub> events;
  /// POST /ipc/<name>
  std::function<void(CommandRequest)> invoke_command;
  /// POST /shell/<name>, where the name is "<facility>/<operation>"
  std::function<void(CommandRequest)> invoke_facility;
};

/// The page's only road to the native side: HTTP on loopback. A request must name the bridge in its Host
/// header (else 403) and, unless it asks for an asset, show the secret (else 401), both judged as their
/// header line arrives. A head over 64 KiB or 100 header lines is answered 431, a body over
/// `k_max_request_body_bytes` 413, and neither is read further; a refused connection is closed.
class Bridge {
 public:
  /// Takes its port (see `LoopbackListener::bind`) without serving yet.
  [[nodiscard]] static Result<std::unique_ptr<Bridge>> bind(std::optional<uint16_t> port,
                                                            BridgeRoutes routes);
  ~Bridge();

  void start();

  /// Ends the event streams and waits up to `limit` for their last events and for the answers under way.
  void drain(std::chrono::milliseconds limit);

  [[nodiscard]] uint16_t port() const { return port_; }
  /// "http://127.0.0.1:<port>"
  [[nodiscard]] std::string origin() const;
  [[nodiscard]] const Secret& secret() const { return secret_; }

 private:
  Bridge(Secret secret, BridgeRoutes routes);

  [[nodiscard]] bool is_addressed_here(std::string_view host) const;
  [[nodiscard]] HeadRules head_rules();
  void serve_without_body(const httplib::Request& request, httplib::Response& response);
  void serve_post(const httplib::Request& request, httplib::Response& response,
                  const httplib::ContentReader& reader);
  /// Keeps `drain` waiting for as long as the result lives.
  [[nodiscard]] std::shared_ptr<void> begin_exchange();

  const Secret secret_;
  const BridgeRoutes routes_;
  uint16_t port_ = 0;

  std::mutex mutex_;
  std::condition_variable exchange_ended_;
  size_t open_exchanges_ = 0;

  /// Last, so that its threads end before anything they use.
  std::unique_ptr<LoopbackListener> listener_;
};

}  // namespace emberkeep
