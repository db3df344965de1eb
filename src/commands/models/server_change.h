#pragma once

#include <string>
#include <string_view>

#include "commands/models/app_state.h"
#include "platform/result.h"

// One answer to "is something changing this server's files": every change of a server's jar, mods, plugins,
// worlds, backups, settings or registry entry holds the server's change mark for as long as it runs, and
// whatever comes meanwhile is refused with the holder's own text, which says what runs. A server is not
// started while its mark is held, except beside a change that only reads its files (a backup). The mark is
// the server's entry in `AppState::busy_server_ids`.

namespace emberkeep {

/// What a holder of the mark is doing: the answer to whatever it refuses meanwhile, and whether a start may
/// come in beside it.
struct ServerChange {
  const char* refusal;
  bool lets_start = false;
};

/// The answer to a change, or a start, of a server whose files a restore, a world import or a mods install is
/// replacing.
inline constexpr char k_server_busy[] = "이 서버의 파일을 이미 교체하는 중입니다. 끝난 뒤 다시 시도하세요.";

/// A restore, a world import or a mods install.
inline constexpr ServerChange k_replacing_files{k_server_busy};
/// A backup only reads the server's files: a start comes in beside it, and the copy goes on.
inline constexpr ServerChange k_making_backup{"이 서버의 백업을 만드는 중입니다. 끝난 뒤 다시 시도하세요.",
                                              true};
inline constexpr ServerChange k_changing_plugins{
    "이 서버의 플러그인을 바꾸는 중입니다. 끝난 뒤 다시 시도하세요."};
inline constexpr ServerChange k_changing_mods{"이 서버의 모드를 바꾸는 중입니다. 끝난 뒤 다시 시도하세요."};
inline constexpr ServerChange k_downloading_core{
    "이 서버의 코어를 내려받는 중입니다. 끝난 뒤 다시 시도하세요."};
inline constexpr ServerChange k_updating_core{
    "이 서버의 코어를 업데이트하는 중입니다. 끝난 뒤 다시 시도하세요."};
inline constexpr ServerChange k_rolling_back_core{
    "이 서버의 server.jar를 이전 것으로 되돌리는 중입니다. 끝난 뒤 다시 시도하세요."};
inline constexpr ServerChange k_installing_map_plugin{
    "이 서버에 Emberkeep 지도를 설치하는 중입니다. 끝난 뒤 다시 시도하세요."};
/// A save of the launch settings, of server.properties or of the anti-xray settings.
inline constexpr ServerChange k_saving_settings{
    "이 서버의 설정을 저장하는 중입니다. 끝난 뒤 다시 시도하세요."};
inline constexpr ServerChange k_deleting_server{
    "이 서버를 목록에서 제거하는 중입니다. 끝난 뒤 다시 시도하세요."};
/// A scheduled start, stop or restart.
inline constexpr ServerChange k_running_schedule{
    "이 서버의 예약 작업을 실행하는 중입니다. 끝난 뒤 다시 시도하세요."};
/// A scheduled backup, which lets a start in as every backup does.
inline constexpr ServerChange k_running_scheduled_backup{k_running_schedule.refusal, true};

/// The answer while a start holds the mark, until its process is in the running-server table.
inline constexpr char k_server_starting[] = "이 서버를 시작하는 중입니다. 끝난 뒤 다시 시도하세요.";

/// Holds a server's change mark, or a start's part of it, until it is destroyed. It may be moved, never
/// copied.
class ServerChangeClaim {
 public:
  ServerChangeClaim(AppState& state, std::string server_id, bool start);
  ServerChangeClaim(ServerChangeClaim&& other) noexcept;
  /// Gives up the mark it held, if any, and takes over `other`'s.
  ServerChangeClaim& operator=(ServerChangeClaim&& other) noexcept;
  ~ServerChangeClaim();

 private:
  void release();

  AppState* state_;
  std::string server_id_;
  bool start_;
};

/// Takes the server's change mark for `change`, whether the server runs or not; fails with the refusal of
/// whoever holds it.
[[nodiscard]] Result<ServerChangeClaim> claim_server(AppState& state, const std::string& server_id,
                                                     const ServerChange& change);

/// Takes the server's change mark for `change` of a stopped server. Under the lock of the running-server
/// table, so that no start comes in between: fails with "poisoned lock: ..." when that lock is poisoned,
/// with `running_refusal` when the server runs, and with the holder's refusal when someone else holds the
/// mark.
[[nodiscard]] Result<ServerChangeClaim> claim_server_for_change(AppState& state, const std::string& server_id,
                                                                std::string_view running_refusal,
                                                                const ServerChange& change);

/// The mark for a start, whose caller holds the running-server table's lock and has seen that the server does
/// not run: taken alone, or beside a change that lets a start in; otherwise fails with the holder's refusal.
/// A start holds it until its process is in the table.
[[nodiscard]] Result<ServerChangeClaim> claim_server_for_start(AppState& state, const std::string& server_id);

}  // namespace emberkeep
