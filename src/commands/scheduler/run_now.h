#pragma once

#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

namespace emberkeep {

inline constexpr char k_refused_during_update[] =
    "Emberkeep 앱 업데이트를 준비하거나 설치하는 동안에는 예약을 바로 실행할 수 없습니다.";
inline constexpr char k_refused_at_exit[] = "Emberkeep를 종료하는 중이라 예약을 실행할 수 없습니다.";

/// Runs the stored schedule at once, as the engine would, and gives the run's record. A schedule that is
/// already due counts as that due run and moves on; any other keeps its time.
[[nodiscard]] Result<ScheduleRunRecord> run_schedule_now(const AppHandle& app,
                                                         const std::string& schedule_id);

}  // namespace emberkeep
