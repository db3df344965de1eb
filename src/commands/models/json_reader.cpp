/*
 * Moves the contents of a parsed JSON tree into typed targets and words the first mismatch. The
 * templates of the header choose a `read_into` per target type and come back here for containers,
 * records and integer ranges. A mismatch starts without a path; each container it passes on the
 * way out puts its own position in front. `read_document` follows the finished path through the
 * text to name line and column. Values are moved out while reading, so a tree is good for one
 * reading.
 */
#include "commands/models/json_reader.h"

#include "commands/models/json.h"
#include "commands/models/json_position.h"

namespace emberkeep::json_reading {
namespace {

/// A long array of byte values is packed (see `parse_json_for_reading`).
bool is_array(const Json& value) {
  return value.is_array() || value.is_binary();
}

Json::array_t& elements_of(Json& array) {
  // Gives each packed byte a `Json` of its own, in place, because element readers take a `Json&`.
  if (array.is_binary()) array = Json::array_t(array.get_binary().begin(), array.get_binary().end());
  return array.get_ref<Json::array_t&>();
}

std::string describe(const Json& value) {
  if (value.is_number_integer()) return "integer `" + to_compact_json(value) + "`";
  if (value.is_number_float()) return "floating point `" + to_compact_json(value) + "`";
  // The library's own name for a packed array would be "binary", which the input never said.
  return is_array(value) ? "array" : value.type_name();
}

std::unexpected<Mismatch> invalid_integer(const Json& value, int64_t min, uint64_t max) {
  const std::string expected = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
  // The text "7" is a wrong type, while 300 for a byte is a wrong value: "integer `300`, expected
  // an integer from 0 to 255".
  if (!value.is_number_integer()) return invalid_type(value, expected);
  return mismatch("invalid value: " + describe(value) + ", expected " + expected);
}

std::unexpected<Mismatch> invalid_length(size_t length, const std::string& expected) {
  return mismatch("invalid length " + std::to_string(length) + ", expected " + expected);
}

/// `outcome` of the member or element at `position`, as its container reports it.
Outcome at_position(size_t position, Outcome outcome) {
  // Inserted in front, since the innermost container reports first: a mismatch in element 2 of
  // member 1 grows from {} to {2} to {1, 2}.
  if (!outcome) outcome.error().path.insert(outcome.error().path.begin(), position);
  return outcome;
}

Outcome read_record_by_key(Json& object, std::span<const Field> fields) {
  std::vector<bool> was_read(fields.size());
  EK_TRY(read_members(object, [&](const std::string& key, Json& member) -> Outcome {
    const auto field = std::ranges::find(fields, key, &Field::key);
    if (field == fields.end()) return {};
    // Can only happen because `parse_json_for_reading` keeps both members of a repeated key.
    if (was_read[field - fields.begin()]) return mismatch("duplicate field `" + key + "`");
    was_read[field - fields.begin()] = true;
    return field->read(member);
  }));
  for (size_t index = 0; index < fields.size(); ++index) {
    const Field& field = fields[index];
    // An absent field that may be absent leaves its target as it was. The mismatch carries no
    // position of its own, so it points at the record.
    if (!was_read[index] && !field.is_optional && !field.has_default) {
      return mismatch("missing field `" + std::string(field.key) + "`");
    }
  }
  return {};
}

Outcome read_record_by_position(Json::array_t& elements, const std::string& expected,
                                std::span<const Field> fields) {
  for (size_t index = 0; index < fields.size(); ++index) {
    if (index < elements.size()) {
      EK_TRY(at_position(index, fields[index].read(elements[index])));
    } else if (!fields[index].has_default) {
      const std::string unit = fields.size() == 1 ? " element" : " elements";
      return invalid_length(elements.size(), expected + " with " + std::to_string(fields.size()) + unit);
    }
  }
  // Checked last, so a mismatch in one of the known fields is reported before the surplus.
  if (elements.size() > fields.size()) return invalid_length(elements.size(), "fewer elements in array");
  return {};
}

}  // namespace

// The header's templates call this because json_fwd.h only declares `Json`, whose methods they
// cannot use.
bool is_null(const Json& value) {
  return value.is_null();
}

std::unexpected<Mismatch> mismatch(std::string message) {
  return std::unexpected(Mismatch{.message = std::move(message)});
}

std::unexpected<Mismatch> invalid_type(const Json& value, const std::string& expected) {
  return mismatch("invalid type: " + describe(value) + ", expected " + expected);
}

std::expected<uint64_t, Mismatch> read_unsigned(const Json& value, uint64_t max) {
  // The sign is tested before the conversion, which would turn -1 into 18446744073709551615. The
  // signed branch also lets in "-0", which the scanner reports as a signed 0.
  const bool is_natural =
      value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
  if (!is_natural || value.get<uint64_t>() > max) return invalid_integer(value, 0, max);
  return value.get<uint64_t>();
}

std::expected<int64_t, Mismatch> read_signed(const Json& value, int64_t min, int64_t max) {
  // The `std::cmp` functions compare by value across signedness, so 18446744073709551615 is not
  // taken for -1.
  const auto fits = [&](auto number) {
    return std::cmp_less_equal(min, number) && std::cmp_less_equal(number, max);
  };
  const bool is_valid = value.is_number_unsigned() ? fits(value.get<uint64_t>())
                                                   : value.is_number_integer() && fits(value.get<int64_t>());
  if (!is_valid) return invalid_integer(value, min, static_cast<uint64_t>(max));
  return value.get<int64_t>();
}

Outcome read_elements(Json& value, const Reader& read_element) {
  if (!is_array(value)) return invalid_type(value, "an array");
  size_t position = 0;
  for (Json& element : elements_of(value)) EK_TRY(at_position(position++, read_element(element)));
  return {};
}

Outcome read_members(Json& value, const std::function<Outcome(const std::string&, Json&)>& read_member) {
  if (!value.is_object()) return invalid_type(value, "an object");
  size_t position = 0;
  for (auto& [key, member] : value.get_ref<Json::object_t&>()) {
    EK_TRY(at_position(position++, read_member(key, member)));
  }
  return {};
}

Outcome read_record(Json& value, std::string_view name, std::span<const Field> fields) {
  if (value.is_object()) return read_record_by_key(value, fields);
  const std::string expected = "struct " + std::string(name);
  if (is_array(value)) return read_record_by_position(elements_of(value), expected, fields);
  return invalid_type(value, expected);
}

Result<> read_document(std::string_view text, const Reader& read) {
  EK_TRY_ASSIGN(Json document, parse_json_for_reading(text));
  const Outcome outcome = read(document);
  if (outcome) return {};
  const auto& [message, path] = outcome.error();
  // The path fits the text because the parser kept repeated members and `read_members` counts
  // unknown ones too. The moved-from tree is not needed for it.
  return fail(message + describe_position(text, offset_of_value(text, path)));
}

Outcome read_into(Json& value, bool& target) {
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  target = value.get<bool>();
  return {};
}

Outcome read_into(Json& value, double& target) {
  // Integers pass as well: `1` is read as 1.0.
  if (!value.is_number()) return invalid_type(value, "a number");
  target = value.get<double>();
  return {};
}

Outcome read_into(Json& value, std::string& target) {
  if (!value.is_string()) return invalid_type(value, "a string");
  target = std::move(value.get_ref<std::string&>());
  return {};
}

Outcome read_into(Json& value, std::vector<uint8_t>& target) {
  // Arrays too short to be packed, or with an element that is no byte, go through the element-wise
  // template; the explicit `<uint8_t>` keeps this overload from calling itself.
  if (!value.is_binary()) return read_into<uint8_t>(value, target);
  target = std::move(value.get_binary());
  return {};
}

Outcome read_into(Json& value, Json& target) {
  target = std::move(value);
  return {};
}

}  // namespace emberkeep::json_reading
