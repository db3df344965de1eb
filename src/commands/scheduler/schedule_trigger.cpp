/*
 * Reads a ScheduleTrigger from its two JSON forms, writes it as an object, and strips repeated
 * keys from a JSON tree. Reading turns the kind into an index into one table of names; the index
 * selects a fields record, which is filled and then converted into the variant's type. Ranges,
 * weekdays and time texts are not checked here, so a trigger that was read is well formed but not
 * yet known to be usable.
 */
#include "commands/scheduler/schedule_trigger.h"

#include <array>

#include "commands/models/json.h"
#include "commands/models/record.h"
#include "commands/scheduler/schedule_values.h"

namespace emberkeep {
namespace {

// The position of a name is the case number in read_kind_and_fields, and write_json spells the
// same names out again. A new or moved kind has to be changed in all three places.
constexpr std::array<std::string_view, 4> k_kinds{"after_minutes", "at", "daily", "weekly"};

// The variants' fields as records, for the reader and the writer.
struct AfterMinutesFields {
  uint32_t minutes = 0;
  EK_RECORD(AfterMinutesFields, minutes);
  static constexpr std::string_view k_name = "variant ScheduleTrigger::AfterMinutes";
};
struct AtFields {
  Instant at;
  EK_RECORD(AtFields, at);
  static constexpr std::string_view k_name = "variant ScheduleTrigger::At";
};
struct DailyFields {
  std::string time;
  std::string timezone;
  EK_RECORD(DailyFields, time, timezone);
  static constexpr std::string_view k_name = "variant ScheduleTrigger::Daily";
};
struct WeeklyFields {
  std::string time;
  std::vector<uint8_t> weekdays;
  std::string timezone;
  // The order of the fields is also their order in the array form: ["weekly", "09:00", [1, 3],
  // "UTC"] gives time, weekdays and timezone.
  EK_RECORD(WeeklyFields, time, weekdays, timezone);
  static constexpr std::string_view k_name = "variant ScheduleTrigger::Weekly";
};

template <typename Fields>
json_reading::Outcome read_fields(Json& value, Fields& target) {
  auto key = record_keys<Fields>().begin();
  // Each field takes the next key. The braces matter: elements of a braced list are evaluated from
  // left to right, so `key++` stays in step with the fields, which function arguments in
  // parentheses would not promise.
  const auto fields =
      std::apply([&](auto&... field) { return std::array{json_reading::field_of<Fields>(*key++, field)...}; },
                 target.fields());
  // An array form's name reads "struct variant ScheduleTrigger::Daily with 2 elements".
  return json_reading::read_record(value, Fields::k_name, fields);
}

template <typename Fields>
json_reading::Outcome read_variant(Json& fields_value, ScheduleTrigger& target, auto make) {
  Fields fields;
  EK_TRY(read_fields(fields_value, fields));
  // The target is assigned only once all fields have been read; after an error it keeps its former
  // variant.
  target.variant = make(std::move(fields));
  return {};
}

json_reading::Outcome read_kind_and_fields(size_t kind, Json& fields, ScheduleTrigger& target) {
  using Trigger = ScheduleTrigger;
  switch (kind) {
    case 0:
      return read_variant<AfterMinutesFields>(fields, target,
                                              [](auto read) { return Trigger::AfterMinutes{read.minutes}; });
    case 1:
      return read_variant<AtFields>(fields, target, [](auto read) { return Trigger::At{read.at}; });
    case 2:
      return read_variant<DailyFields>(fields, target, [](auto read) {
        return Trigger::Daily{std::move(read.time), std::move(read.timezone)};
      });
    // Index 3, the last that the table of names can give, lands here; a fifth name without its own
    // case would be read as weekly.
    default:
      return read_variant<WeeklyFields>(fields, target, [](auto read) {
        return Trigger::Weekly{std::move(read.time), std::move(read.weekdays), std::move(read.timezone)};
      });
  }
}

}  // namespace

json_reading::Outcome read_into(Json& value, ScheduleTrigger& target) {
  if (value.is_object()) {
    const Json* kind = nullptr;
    // The search runs on after a match, so the last `kind` wins even for a value that has not been
    // through keep_last_of_repeated_keys.
    for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
      if (key == "kind") kind = &member;
    }
    if (kind == nullptr) return json_reading::mismatch("missing field `kind`");
    EK_TRY_ASSIGN(const size_t index, read_variant_text(*kind, k_kinds));
    // The object goes on whole, with `kind` still among its members, whereas the array form below
    // hands over the fields alone.
    return read_kind_and_fields(index, value, target);
  }
  if (value.is_array()) {
    auto& elements = value.get_ref<Json::array_t&>();
    if (elements.empty()) return json_reading::mismatch("missing field `kind`");
    if (!elements.front().is_string()) {
      return json_reading::invalid_type(elements.front(), "string or map with one key");
    }
    EK_TRY_ASSIGN(const size_t index, read_variant_text(elements.front(), k_kinds));
    // The kind is cut off, so ["daily", "09:00", "UTC"] leaves two elements, matching the two
    // fields of the record. The elements are moved, which leaves the caller's array used up.
    Json fields(Json::array_t(std::make_move_iterator(elements.begin() + 1),
                              std::make_move_iterator(elements.end())));
    return read_kind_and_fields(index, fields, target);
  }
  return json_reading::invalid_type(value, "internally tagged enum ScheduleTrigger");
}

void write_json(JsonWriter& writer, const ScheduleTrigger& trigger) {
  // The writer has no way of adding a member before a record's own, so the object is written whole.
  Json object(Json::object());
  std::visit(
      [&](const auto& variant) {
        using Variant = std::decay_t<decltype(variant)>;
        if constexpr (std::is_same_v<Variant, ScheduleTrigger::AfterMinutes>) {
          // The kind goes in first in each branch because the object keeps its members in the
          // order of insertion.
          object["kind"] = "after_minutes";
          object["minutes"] = variant.minutes;
        } else if constexpr (std::is_same_v<Variant, ScheduleTrigger::At>) {
          object["kind"] = "at";
          object["at"] = format_rfc3339(variant.at);
        } else if constexpr (std::is_same_v<Variant, ScheduleTrigger::Daily>) {
          object["kind"] = "daily";
          object["time"] = variant.time;
          object["timezone"] = variant.timezone;
        } else {
          object["kind"] = "weekly";
          object["time"] = variant.time;
          object["weekdays"] = variant.weekdays;
          object["timezone"] = variant.timezone;
        }
      },
      trigger.variant);
  writer.write(object);
}

void keep_last_of_repeated_keys(Json& value) {
  if (value.is_array()) {
    // An array has no keys of its own, but objects may lie inside it at any depth.
    for (Json& element : value) keep_last_of_repeated_keys(element);
    return;
  }
  if (!value.is_object()) return;
  auto& members = value.get_ref<Json::object_t&>();
  Json::object_t kept;
  for (auto member = members.begin(); member != members.end(); ++member) {
    // A member is dropped when its name occurs again further on, so the survivor stands at its
    // last place: {"a":1,"b":2,"a":3} becomes {"b":2,"a":3}. Each member is compared with those
    // after it, so the work grows with the square of their number.
    const bool is_repeated_later = std::any_of(
        member + 1, members.end(), [&](const auto& later) { return later.first == member->first; });
    if (is_repeated_later) continue;
    keep_last_of_repeated_keys(member->second);
    // Moving the value out is harmless to the remaining comparisons, which look only at the names
    // of later members.
    kept.emplace_back(member->first, std::move(member->second));
  }
  members = std::move(kept);
}

}  // namespace emberkeep
