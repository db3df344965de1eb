#include "commands/scheduler/schedule_entry_builder.h"

#include <algorithm>
#include <array>

#include "commands/scheduler/announcement_normalisation.h"
#include "commands/scheduler/next_run.h"
#include "commands/scheduler/time_zone.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

constexpr uint32_t k_supported_schema_version = 2;
constexpr uint32_t k_max_after_minutes = 10'080;
constexpr uint32_t k_max_grace_minutes = 1'440;

/// The first run and the repeat rule that a trigger gives.
struct Timing {
  Instant first_run;
  RepeatRule repeat;
};

int32_t offset_minutes_at(std::string_view zone, const Instant& instant) {
  // The zone has been found already by the run's computation.
  const int64_t seconds = TimeZone::find(zone)->offset_seconds_at(instant);
  return static_cast<int32_t>(seconds / 60);
}

Result<Timing> timing_of(const ScheduleTrigger& trigger, const Instant& now) {
  return std::visit(
      [&](const auto& variant) -> Result<Timing> {
        using Variant = std::decay_t<decltype(variant)>;
        if constexpr (std::is_same_v<Variant, ScheduleTrigger::AfterMinutes>) {
          if (variant.minutes < 1 || variant.minutes > k_max_after_minutes) {
            return fail("몇 분 뒤 예약은 1분부터 10080분 사이여야 합니다.");
          }
          const auto first_run = now.plus_seconds(int64_t{variant.minutes} * 60);
          if (!first_run) return fail("예약 시각을 계산하지 못했습니다.");
          return Timing{*first_run, {}};
        } else if constexpr (std::is_same_v<Variant, ScheduleTrigger::At>) {
          if (variant.at <= now) return fail("지정 예약 시각은 현재보다 뒤여야 합니다.");
          return Timing{variant.at, {}};
        } else if constexpr (std::is_same_v<Variant, ScheduleTrigger::Daily>) {
          EK_TRY_ASSIGN(const TimeOfDay time, read_time_of_day(variant.time));
          EK_TRY_ASSIGN(const Instant first_run, next_daily_run(now, time, variant.timezone));
          return Timing{first_run,
                        {.kind = RepeatKind::Daily,
                         .time_of_day = format_time_of_day(time),
                         .timezone_offset_minutes = offset_minutes_at(variant.timezone, first_run)}};
        } else {
          EK_TRY_ASSIGN(const TimeOfDay time, read_time_of_day(variant.time));
          std::vector<uint8_t> days = variant.weekdays;
          std::ranges::sort(days);
          days.erase(std::unique(days.begin(), days.end()), days.end());
          EK_TRY_ASSIGN(const Instant first_run, next_weekly_run(now, time, days, variant.timezone));
          std::ranges::replace(days, 0, 7);
          return Timing{first_run,
                        {.kind = RepeatKind::Weekly,
                         .time_of_day = format_time_of_day(time),
                         .weekdays = std::move(days),
                         .timezone_offset_minutes = offset_minutes_at(variant.timezone, first_run)}};
        }
      },
      trigger.variant);
}

bool acts_on_a_running_server(ScheduleAction action) {
  return action == ScheduleAction::Stop || action == ScheduleAction::Restart;
}

bool is_backup_kind(std::string_view kind) {
  constexpr std::array<std::string_view, 5> k_kinds{"jar", "mods", "plugins", "world", "full"};
  return std::ranges::find(k_kinds, kind) != k_kinds.end();
}

}  // namespace

Result<ScheduleEntry> build_schedule_entry(ScheduleRequest request, const Instant& now,
                                           const ScheduleEntry* stored) {
  if (request.schema_version != k_supported_schema_version) {
    return fail("예약 요청 스키마 버전 " + std::to_string(request.schema_version) +
                "은 지원하지 않습니다. 버전 " + std::to_string(k_supported_schema_version) +
                "이 필요합니다.");
  }
  EK_TRY(find_server(request.server_id));
  EK_TRY_ASSIGN(Timing timing, timing_of(request.trigger, now));

  const bool is_stop_or_restart = acts_on_a_running_server(request.action);
  AnnouncementSettings announcements{
      .enabled = request.announcement.enabled && is_stop_or_restart,
      .offsets_seconds = std::move(request.announcement.offsets_seconds),
      .message_template = std::move(request.announcement.message),
  };
  normalize_announcement_settings(announcements);

  if (stored != nullptr && !is_backup_kind(stored->backup_kind)) {
    return fail("백업 종류는 jar, mods, plugins, world, full 중 하나여야 합니다.");
  }

  ScheduleEntry entry{
      .id = stored ? stored->id : generate_id("schedule"),
      .server_id = std::move(request.server_id),
      .action = request.action,
      .trigger = std::move(request.trigger),
      .scheduled_at_utc = timing.first_run,
      .repeat = std::move(timing.repeat),
      .next_run_at_utc = timing.first_run,
      .created_at_utc = stored ? stored->created_at_utc : now,
      .updated_at_utc = now,
      .enabled = request.enabled,
      .announcements = std::move(announcements),
      .backup_after_stop = request.backup_after_stop && is_stop_or_restart,
      .backup_kind = stored ? stored->backup_kind : default_backup_kind(),
      .player_policy = {.mode = is_stop_or_restart ? request.player_policy : PlayerPolicyMode::Proceed,
                        .delay_minutes = std::clamp<uint32_t>(request.player_delay_minutes, 1, 1'440),
                        .max_delays = std::clamp<uint32_t>(request.max_player_delays, 1, 20)},
      .missed_grace_minutes = std::min(request.missed_run_grace_minutes, k_max_grace_minutes),
      .shutdown_timeout_seconds =
          stored ? std::clamp<uint64_t>(stored->shutdown_timeout_seconds, 5, 600) : 60,
      .defer_count = 0,
  };
  if (stored != nullptr) {
    entry.last_run_result = stored->last_run_result;
    entry.last_error = stored->last_error;
    entry.last_run_at_utc = stored->last_run_at_utc;
    entry.last_message = stored->last_message;
  }
  entry.revision = stored ? stored->revision + 1 : 1;
  return entry;
}

}  // namespace emberkeep
