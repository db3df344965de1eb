#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/json_reader.h"
#include "commands/models/json_writer.h"
#include "commands/models/record.h"

// The small values that schedules, requests, run records and views are built from.
namespace emberkeep {

enum class ScheduleAction : uint8_t { Start, Stop, Restart, Backup };
enum class RepeatKind : uint8_t { Once, Daily, Weekly };
enum class PlayerPolicyMode : uint8_t { Proceed, Delay, Cancel };
enum class ScheduleRunStatus : uint8_t { Pending, Running, Completed, Failed, Delayed, Cancelled, Missed };

/// The member's JSON text: "start", "once", "proceed", "pending" and so on.
[[nodiscard]] std::string_view text_of(ScheduleAction action);
[[nodiscard]] std::string_view text_of(RepeatKind kind);
[[nodiscard]] std::string_view text_of(PlayerPolicyMode mode);
[[nodiscard]] std::string_view text_of(ScheduleRunStatus status);

/// The Korean word by which messages name an action: "시작", "종료", "재시작", "백업".
[[nodiscard]] std::string_view action_word(ScheduleAction action);

/// Each reads the member's text, or an object whose only key is that text and whose value is null.
/// Any other value fails; an unknown text is named together with the accepted ones.
[[nodiscard]] json_reading::Outcome read_into(Json& value, ScheduleAction& target);
[[nodiscard]] json_reading::Outcome read_into(Json& value, RepeatKind& target);
[[nodiscard]] json_reading::Outcome read_into(Json& value, PlayerPolicyMode& target);
[[nodiscard]] json_reading::Outcome read_into(Json& value, ScheduleRunStatus& target);

void write_json(JsonWriter& writer, ScheduleAction action);
void write_json(JsonWriter& writer, RepeatKind kind);
void write_json(JsonWriter& writer, PlayerPolicyMode mode);
void write_json(JsonWriter& writer, ScheduleRunStatus status);

/// Reads one of `texts` (in the way described above) and gives its position.
[[nodiscard]] std::expected<size_t, json_reading::Mismatch> read_variant_text(
    const Json& value, std::span<const std::string_view> texts);

/// How a stored schedule repeats.
struct RepeatRule {
  RepeatKind kind = RepeatKind::Once;
  /// "HH:MM:SS" of a daily or weekly run.
  std::optional<std::string> time_of_day;
  /// Monday 1 … Sunday 7.
  std::vector<uint8_t> weekdays;
  /// Added to UTC to give the schedule's local time.
  int32_t timezone_offset_minutes = 0;

  EK_RECORD(RepeatRule, kind, time_of_day, weekdays, timezone_offset_minutes);
  static constexpr std::array k_defaulted_keys{"weekdays"};
};

/// What a stored schedule does while players are online.
struct PlayerPolicy {
  PlayerPolicyMode mode = PlayerPolicyMode::Proceed;
  uint32_t delay_minutes = 10;
  uint32_t max_delays = 3;

  EK_RECORD(PlayerPolicy, mode, delay_minutes, max_delays);
  static constexpr std::array k_defaulted_keys{"delayMinutes", "maxDelays"};
};

/// The announcement settings as requests carry them and views show them. Every key is required.
struct ApiAnnouncementSettings {
  bool enabled = false;
  std::vector<uint64_t> offsets_seconds;
  std::string message;

  EK_RECORD(ApiAnnouncementSettings, enabled, offsets_seconds, message);
};

/// "full", the backup kind of a schedule that names none.
[[nodiscard]] inline std::string default_backup_kind() {
  return "full";
}

}  // namespace emberkeep
