/*
 * Converts four scheduler enums to and from their JSON text. One table per enum serves both
 * directions: a text's position in the table is the enumerator's numeric value. Writing indexes
 * the table with the enumerator, while reading searches it through read_variant_text and casts the
 * position back. The two directions agree only while the table and the enum list their members in
 * the same order.
 */
#include "commands/scheduler/schedule_values.h"

#include "commands/models/json.h"

namespace emberkeep {
namespace {

// In the order of ScheduleAction: "restart" at index 2 stands for ScheduleAction::Restart.
// Reordering only one of the two still compiles but changes what a text means.
constexpr std::array<std::string_view, 4> k_action_texts{"start", "stop", "restart", "backup"};
constexpr std::array<std::string_view, 3> k_repeat_texts{"once", "daily", "weekly"};
constexpr std::array<std::string_view, 3> k_mode_texts{"proceed", "delay", "cancel"};
constexpr std::array<std::string_view, 7> k_status_order{"pending", "running",   "completed", "failed",
                                                         "delayed", "cancelled", "missed"};

template <typename Enum, size_t Count>
json_reading::Outcome read_member(Json& value, Enum& target,
                                  const std::array<std::string_view, Count>& texts) {
  // A mismatch returns here, before the assignment, so a failed read leaves the target unchanged.
  EK_TRY_ASSIGN(const size_t index, read_variant_text(value, texts));
  target = static_cast<Enum>(index);
  return {};
}

}  // namespace

std::expected<size_t, json_reading::Mismatch> read_variant_text(const Json& value,
                                                                std::span<const std::string_view> texts) {
  const std::string* name = nullptr;
  if (value.is_string()) {
    name = &value.get_ref<const std::string&>();
  } else if (value.is_object() && value.size() == 1) {
    // {"daily": null} yields the key "daily", but {"daily": 1} is refused with the inner 1 as the
    // wrong value. An empty object or one with two keys falls to the last branch.
    if (!value.begin().value().is_null())
      return json_reading::invalid_type(value.begin().value(), "unit variant");
    name = &value.begin().key();
  } else {
    return json_reading::invalid_type(value, "string or map with one key");
  }
  // The match is exact, so "Daily" is unknown.
  if (const auto found = std::ranges::find(texts, *name); found != texts.end()) return found - texts.begin();

  std::string accepted;
  for (const std::string_view member : texts)
    accepted += (accepted.empty() ? "`" : ", `") + std::string(member) + "`";
  return json_reading::mismatch("unknown variant `" + *name + "`, expected one of " + accepted);
}

std::string_view text_of(ScheduleAction action) {
  // A value outside the enum makes at() throw std::out_of_range instead of reading past the table.
  return k_action_texts.at(static_cast<size_t>(action));
}
std::string_view text_of(RepeatKind kind) {
  return k_repeat_texts.at(static_cast<size_t>(kind));
}
std::string_view text_of(PlayerPolicyMode mode) {
  return k_mode_texts.at(static_cast<size_t>(mode));
}
std::string_view text_of(ScheduleRunStatus status) {
  return k_status_order.at(static_cast<size_t>(status));
}

std::string_view action_word(ScheduleAction action) {
  // Also indexed by the enumerator, but for messages only: read_into does not accept these words.
  constexpr std::array<std::string_view, 4> k_words{"시작", "종료", "재시작", "백업"};
  return k_words.at(static_cast<size_t>(action));
}

json_reading::Outcome read_into(Json& value, ScheduleAction& target) {
  return read_member(value, target, k_action_texts);
}
json_reading::Outcome read_into(Json& value, RepeatKind& target) {
  return read_member(value, target, k_repeat_texts);
}
json_reading::Outcome read_into(Json& value, PlayerPolicyMode& target) {
  return read_member(value, target, k_mode_texts);
}
json_reading::Outcome read_into(Json& value, ScheduleRunStatus& target) {
  return read_member(value, target, k_status_order);
}

void write_json(JsonWriter& writer, ScheduleAction action) {
  writer.write(text_of(action));
}
void write_json(JsonWriter& writer, RepeatKind kind) {
  writer.write(text_of(kind));
}
void write_json(JsonWriter& writer, PlayerPolicyMode mode) {
  writer.write(text_of(mode));
}
void write_json(JsonWriter& writer, ScheduleRunStatus status) {
  writer.write(text_of(status));
}

}  // namespace emberkeep
