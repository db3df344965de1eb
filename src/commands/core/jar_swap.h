#pragma once

#include <string>

#include "commands/models/app_state.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

inline constexpr char k_started_during_download[] =
    "코어 다운로드 중 서버가 시작되어 JAR 교체를 취소했습니다.";

/// Moves the verified file `temporary` onto `target` under the lock of the running-server table. When the
/// server is in that table, deletes `temporary` and fails with `k_started_during_download`.
[[nodiscard]] Result<> install_downloaded_jar(AppState& state, const std::string& server_id,
                                              const Path& temporary, const Path& target);

}  // namespace emberkeep
