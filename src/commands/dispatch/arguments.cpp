/*
 * Parses the arguments of a call and looks up their keys for `take`. Both forms of from_json end
 * in `holding`, which passes a parse error on or stores the value.
 */
#include "commands/dispatch/arguments.h"

#include "commands/models/json.h"

namespace emberkeep {

Result<Arguments> Arguments::from_json(std::string_view text) {
  return holding(parse_json_for_reading(text.empty() ? "{}" : text));
}

Result<Arguments> Arguments::from_json(PackedJsonText text) {
  // Empty text is not valid JSON, so it is diverted to the form that reads it as "{}".
  if (text.received_bytes() == 0) return from_json(std::string_view());
  return holding(parse_json_for_reading(std::move(text)));
}

Result<Arguments> Arguments::holding(Result<Json> value) {
  if (!value) return std::unexpected(std::move(value.error()));
  Arguments arguments;
  // Copies share this one value, so what `take` moves out through one copy is gone for the others.
  arguments.value_ = std::make_shared<Json>(*std::move(value));
  return arguments;
}

Result<Json*> Arguments::find(std::string_view command, std::string_view key, bool is_optional) {
  const auto refuse = [&](const std::string& complaint) {
    return invalid(command, key, "command " + std::string(command) + " " + complaint);
  };
  // Raw bytes are refused even for an optional key, whereas a non-object such as [1] merely counts
  // as lacking it.
  if (!value_) {
    return refuse("expected a value for key " + std::string(key) + " but the IPC call used a bytes payload");
  }

  Json* found = nullptr;
  if (value_->is_object()) {
    // Of a key given twice the last value counts.
    for (auto& [name, member] : value_->get_ref<Json::object_t&>()) {
      if (name == key) found = &member;
    }
  }
  if (found == nullptr && !is_optional) return refuse("missing required key " + std::string(key));
  return found;
}

std::unexpected<std::string> Arguments::invalid(std::string_view command, std::string_view key,
                                                const std::string& cause) {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + cause);
}

}  // namespace emberkeep
