#pragma once

#include <string>
#include <string_view>

#include "commands/models/app_state.h"
#include "platform/result.h"

namespace emberkeep {

/// A stopped server's mark in `busy_server_ids` while a command replaces its files. It is released when the
/// claim is destroyed.
class ServerChangeClaim {
 public:
  ServerChangeClaim(ServerChangeClaim&& other) noexcept;
  ServerChangeClaim& operator=(ServerChangeClaim&&) = delete;
  ~ServerChangeClaim();

  /// Under the running-server table's lock: fails with `running_refusal` when the server runs, with the
  /// poisoned-lock text when that lock is poisoned, and with `k_server_busy_refusal` when another change
  /// holds the mark; otherwise marks the server.
  [[nodiscard]] static Result<ServerChangeClaim> take(AppState& state, const std::string& server_id,
                                                      std::string_view running_refusal);

 private:
  ServerChangeClaim(AppState& state, std::string server_id)
      : state_(&state), server_id_(std::move(server_id)) {}

  AppState* state_;
  std::string server_id_;
};

inline constexpr std::string_view k_server_busy_refusal =
    "다른 작업이 이 서버의 파일을 바꾸는 중입니다. 작업이 끝난 뒤 다시 시도하세요.";

}  // namespace emberkeep
