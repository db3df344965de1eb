/*
 * Reads the scheduler's three argument types through one template: a value that is neither object
 * nor array is refused, repeated keys are settled in place, and the record reader fills the
 * target.
 */
#include "commands/scheduler/schedule_request.h"

#include "commands/models/json.h"

namespace emberkeep {
namespace {

template <Record T>
json_reading::Outcome read_argument_record(Json& value, T& target) {
  if (!value.is_object() && !value.is_array()) {
    // The message counts the fields, so a filter of three ends in "with 3 elements".
    const size_t count = record_keys<T>().size();
    return json_reading::invalid_type(value, "struct " + std::string(T::k_record_name) + " with " +
                                                 std::to_string(count) +
                                                 (count == 1 ? " element" : " elements"));
  }
  // This reaches nested objects too, so a key repeated inside the trigger is settled before the
  // trigger's own reader sees it.
  keep_last_of_repeated_keys(value);
  return json_reading::read_into<T>(value, target);
}

}  // namespace

json_reading::Outcome read_into(Json& value, ScheduleRequest& target) {
  return read_argument_record(value, target);
}
json_reading::Outcome read_into(Json& value, ScheduleFilter& target) {
  return read_argument_record(value, target);
}
json_reading::Outcome read_into(Json& value, ScheduleHistoryFilter& target) {
  return read_argument_record(value, target);
}

}  // namespace emberkeep
