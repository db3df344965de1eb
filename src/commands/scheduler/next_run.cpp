#include "commands/scheduler/next_run.h"

#include <algorithm>
#include <vector>

#include "commands/scheduler/time_zone.h"

namespace emberkeep {
namespace {

/// The texts of one kind of repetition.
struct Texts {
  std::string_view date_out_of_range;
  std::string_view time_out_of_range;
  std::string_view not_found;
};

constexpr Texts k_daily{"다음 일일 예약 날짜를 계산하지 못했습니다.",
                        "다음 일일 예약 시각을 계산하지 못했습니다.",
                        "다음 일일 예약 시각을 찾지 못했습니다."};
constexpr Texts k_weekly{"다음 요일 예약 날짜를 계산하지 못했습니다.",
                         "다음 요일 예약 시각을 계산하지 못했습니다.",
                         "다음 요일 예약 시각을 찾지 못했습니다."};

Result<TimeZone> find_zone(std::string_view name) {
  std::optional<TimeZone> zone = TimeZone::find(name);
  if (!zone) return fail("지원하지 않는 시간대입니다: " + std::string(name));
  return *zone;
}

/// The next run in `zone` on the first of `days` local days from the reference's local date that `is_run_day`
/// takes.
Result<Instant> next_zoned_run(const Instant& reference, const TimeOfDay& time, const TimeZone& zone,
                               int days, const auto& is_run_day, const Texts& texts,
                               const std::optional<Instant>& finished_due) {
  const CivilDay first_day = civil_day_of(reference.seconds() + zone.offset_seconds_at(reference));
  for (int offset = 0; offset < days; ++offset) {
    const CivilDay day = first_day + offset;
    if (day < k_first_civil_day || day > k_last_civil_day) return fail(std::string(texts.date_out_of_range));
    if (!is_run_day(day)) continue;

    const std::vector<Instant> instants = zone.instants_of(day, time.seconds_of_day());
    const auto ahead =
        std::ranges::find_if(instants, [&](const Instant& instant) { return instant > reference; });
    if (ahead == instants.end()) continue;
    const bool repeats_a_finished_run = finished_due && instants.size() == 2 &&
                                        ahead == instants.begin() + 1 && instants.front() <= *finished_due;
    if (repeats_a_finished_run) continue;
    return *ahead;
  }
  return fail(std::string(texts.not_found));
}

/// The next run at `time` in the fixed offset `offset_minutes` on the first of `days` days that `is_run_day`
/// takes.
Result<Instant> next_fixed_offset_run(const Instant& reference, const TimeOfDay& time, int32_t offset_minutes,
                                      int days, const auto& is_run_day, const Texts& texts) {
  const int64_t offset_seconds = int64_t{offset_minutes} * 60;
  const CivilDay first_day = civil_day_of(reference.seconds() + offset_seconds);
  for (int offset = 0; offset < days; ++offset) {
    const CivilDay day = first_day + offset;
    if (day < k_first_civil_day || day > k_last_civil_day) return fail(std::string(texts.date_out_of_range));
    if (!is_run_day(day)) continue;
    const auto candidate =
        Instant::from_parts(day * Instant::k_seconds_per_day + time.seconds_of_day() - offset_seconds);
    if (!candidate) return fail(std::string(texts.time_out_of_range));
    if (*candidate > reference) return *candidate;
  }
  return fail(std::string(texts.not_found));
}

Result<> check_fixed_offset(int32_t offset_minutes) {
  if (offset_minutes < -1439 || offset_minutes > 1439) {
    return fail("시간대 오프셋은 -1439분부터 1439분까지 사용할 수 있습니다.");
  }
  return {};
}

Result<std::optional<Instant>> next_run_of_rule(const RepeatRule& rule, const Instant& reference) {
  const auto every_day = [](CivilDay) { return true; };
  switch (rule.kind) {
    case RepeatKind::Once:
      return std::nullopt;
    case RepeatKind::Daily: {
      EK_TRY_ASSIGN(const TimeOfDay time, parse_time_of_day(rule.time_of_day));
      EK_TRY(check_fixed_offset(rule.timezone_offset_minutes));
      return next_fixed_offset_run(reference, time, rule.timezone_offset_minutes, 3, every_day, k_daily);
    }
    case RepeatKind::Weekly: {
      EK_TRY_ASSIGN(const TimeOfDay time, parse_time_of_day(rule.time_of_day));
      const auto& weekdays = rule.weekdays;
      if (weekdays.empty() || std::ranges::any_of(weekdays, [](uint8_t day) { return day < 1 || day > 7; })) {
        return fail("요일 반복은 월요일 1부터 일요일 7 사이의 요일을 하나 이상 선택해야 합니다.");
      }
      EK_TRY(check_fixed_offset(rule.timezone_offset_minutes));
      const auto is_run_day = [&](CivilDay day) {
        const int from_monday = weekday_from_sunday(day) == 0 ? 7 : weekday_from_sunday(day);
        return std::ranges::find(weekdays, from_monday) != weekdays.end();
      };
      return next_fixed_offset_run(reference, time, rule.timezone_offset_minutes, 8, is_run_day, k_weekly);
    }
  }
  return std::nullopt;
}

}  // namespace

Result<Instant> next_daily_run(const Instant& reference, const TimeOfDay& time, std::string_view zone,
                               const std::optional<Instant>& finished_due) {
  EK_TRY_ASSIGN(const TimeZone found, find_zone(zone));
  return next_zoned_run(
      reference, time, found, 4, [](CivilDay) { return true; }, k_daily, finished_due);
}

Result<Instant> next_weekly_run(const Instant& reference, const TimeOfDay& time,
                                std::span<const uint8_t> weekdays, std::string_view zone,
                                const std::optional<Instant>& finished_due) {
  if (weekdays.empty() || std::ranges::any_of(weekdays, [](uint8_t day) { return day > 6; })) {
    return fail("요일 반복은 일요일 0부터 토요일 6 사이의 요일을 하나 이상 선택해야 합니다.");
  }
  EK_TRY_ASSIGN(const TimeZone found, find_zone(zone));
  const auto is_run_day = [&](CivilDay day) {
    return std::ranges::find(weekdays, weekday_from_sunday(day)) != weekdays.end();
  };
  return next_zoned_run(reference, time, found, 15, is_run_day, k_weekly, finished_due);
}

Result<std::optional<Instant>> compute_next_run(const ScheduleEntry& entry, const Instant& reference,
                                                const std::optional<Instant>& finished_due) {
  if (!entry.trigger) return next_run_of_rule(entry.repeat, reference);
  return std::visit(
      [&](const auto& trigger) -> Result<std::optional<Instant>> {
        using Trigger = std::decay_t<decltype(trigger)>;
        if constexpr (std::is_same_v<Trigger, ScheduleTrigger::Daily>) {
          EK_TRY_ASSIGN(const TimeOfDay time, read_time_of_day(trigger.time));
          return next_daily_run(reference, time, trigger.timezone, finished_due);
        } else if constexpr (std::is_same_v<Trigger, ScheduleTrigger::Weekly>) {
          EK_TRY_ASSIGN(const TimeOfDay time, read_time_of_day(trigger.time));
          return next_weekly_run(reference, time, trigger.weekdays, trigger.timezone, finished_due);
        } else {
          return std::nullopt;
        }
      },
      entry.trigger->variant);
}

}  // namespace emberkeep
