#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "commands/models/json_reader.h"
#include "commands/models/json_writer.h"
#include "commands/scheduler/instant.h"

namespace emberkeep {

// The four kinds of trigger.
struct AfterMinutesTrigger {
  uint32_t minutes = 0;
  bool operator==(const AfterMinutesTrigger&) const = default;
};
struct AtTrigger {
  Instant at;
  bool operator==(const AtTrigger&) const = default;
};
struct DailyTrigger {
  std::string time;
  std::string timezone;
  bool operator==(const DailyTrigger&) const = default;
};
struct WeeklyTrigger {
  std::string time;
  /// Sunday 0 … Saturday 6.
  std::vector<uint8_t> weekdays;
  std::string timezone;
  bool operator==(const WeeklyTrigger&) const = default;
};

/// When a schedule runs, as the user entered it. Texts and lists are kept exactly as received.
struct ScheduleTrigger {
  using AfterMinutes = AfterMinutesTrigger;
  using At = AtTrigger;
  using Daily = DailyTrigger;
  using Weekly = WeeklyTrigger;

  std::variant<AfterMinutes, At, Daily, Weekly> variant;

  bool operator==(const ScheduleTrigger&) const = default;
};

/// An object tagged by "kind" (the key may stand anywhere), or an array of the kind and the variant's fields.
[[nodiscard]] json_reading::Outcome read_into(Json& value, ScheduleTrigger& target);

/// "kind" first, then the variant's fields.
void write_json(JsonWriter& writer, const ScheduleTrigger& trigger);

/// Of a key that an object (at any depth) gives more than once, only the last member remains.
void keep_last_of_repeated_keys(Json& value);

}  // namespace emberkeep
