#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/models/app_state.h"
#include "platform/result.h"

// One answer to "is something changing this server's files": every change of a stopped server's jar, mods,
// plugins, worlds or backups holds the server's change mark for as long as it runs, and a server is not
// started while its mark is held. The mark is the server's id in `AppState::busy_server_ids`.

namespace emberkeep {

/// The answer to a change, or a start, of a server whose mark someone else holds.
inline constexpr char k_server_busy[] = "이 서버의 파일을 이미 교체하는 중입니다. 끝난 뒤 다시 시도하세요.";

/// Holds a server's change mark until it is destroyed. It may be moved, never copied.
class ServerChangeClaim {
 public:
  ServerChangeClaim(AppState& state, std::string server_id);
  ServerChangeClaim(ServerChangeClaim&& other) noexcept;
  /// Gives up the mark it held, if any, and takes over `other`'s.
  ServerChangeClaim& operator=(ServerChangeClaim&& other) noexcept;
  ~ServerChangeClaim();

 private:
  void release();

  AppState* state_;
  std::string server_id_;
};

/// Takes the server's change mark. Under the lock of the running-server table, so that no start comes in
/// between: fails with "poisoned lock: ..." when that lock is poisoned, with `running_refusal` when the
/// server runs, and with `k_server_busy` when someone else holds the mark.
[[nodiscard]] Result<ServerChangeClaim> claim_server_for_change(AppState& state, const std::string& server_id,
                                                                std::string_view running_refusal);

/// The mark for a caller that holds the running-server table's lock and has seen that the server does not
/// run; none when someone else holds it. A start holds it until its process is in the table.
[[nodiscard]] std::optional<ServerChangeClaim> try_claim_server(AppState& state,
                                                                const std::string& server_id);

}  // namespace emberkeep
