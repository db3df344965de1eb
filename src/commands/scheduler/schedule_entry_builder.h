#pragma once

#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "commands/scheduler/schedule_request.h"
#include "platform/result.h"

namespace emberkeep {

/// Checks `request` at `now` and turns it into a whole schedule: its first run, its repeat rule, its
/// announcements and player policy brought into range, and the bookkeeping of a new schedule, or of one that
/// replaces `stored` (whose id, creation time, backup kind, shutdown limit, last results and revision it
/// carries on). Fails with the first rule that the request breaks; reads the server registry, writes nothing.
[[nodiscard]] Result<ScheduleEntry> build_schedule_entry(ScheduleRequest request, const Instant& now,
                                                         const ScheduleEntry* stored = nullptr);

}  // namespace emberkeep
