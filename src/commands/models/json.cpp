#include "commands/models/json.h"

#include <charconv>
#include <unordered_map>

#include "commands/models/json_position.h"
#include "commands/models/json_scanner.h"

namespace emberkeep {
namespace {

constexpr size_t k_max_depth = 128;
constexpr size_t k_min_packed_bytes = PackedJsonText::k_min_packed_bytes;

enum class Purpose { Looking, Reading };

/// An array or object whose closing bracket has not come yet.
struct OpenContainer {
  bool packs_bytes = false;
  /// The elements so far while `packs_bytes` holds; afterwards they are in `values`.
  std::vector<uint8_t> bytes;
  Json::array_t values;
  std::vector<std::string> keys;

  void stop_packing() {
    if (std::exchange(packs_bytes, false)) values.assign(bytes.begin(), bytes.end());
  }
};

/// The library's message without its exception id, its position and its echo of the input.
std::string plain_message(std::string_view message) {
  message = message.substr(0, message.find("; last read:"));
  const size_t colon = message.find(": ");
  return std::string(message.substr((colon == std::string_view::npos ? message.find("] ") : colon) + 2));
}

/// Appends the byte values of a run like "80,75,3," at the start of `text` to `bytes`, and gives the run's
/// size. The run is always followed by a digit, so what remains is valid exactly when the whole was.
size_t take_byte_run(std::string_view text, std::vector<uint8_t>& bytes) {
  const char* const end = text.data() + text.size();
  const char* next = text.data();
  while (true) {
    uint8_t byte = 0;
    const auto [comma, error] = std::from_chars(next, end, byte);
    if (error != std::errc() || end - comma < 2 || comma[0] != ',' || comma[1] < '0' || comma[1] > '9') break;
    if (*next == '0' && comma != next + 1) break;
    bytes.push_back(byte);
    next = comma + 1;
  }
  return static_cast<size_t>(next - text.data());
}

/// What the library's parser finds wrong with a text, read without building anything.
class SyntaxReport final : public Json::json_sax_t {
 public:
  std::string message = "syntax error";
  size_t offset = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(int64_t) override { return true; }
  bool number_unsigned(uint64_t) override { return true; }
  bool number_float(double, const std::string&) override { return true; }
  bool string(std::string&) override { return true; }
  bool binary(Json::binary_t&) override { return true; }
  bool start_object(size_t) override { return true; }
  bool key(std::string&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(size_t) override { return true; }
  bool end_array() override { return true; }

  bool parse_error(size_t bytes_read, const std::string&, const Json::exception& error) override {
    message = plain_message(error.what());
    offset = bytes_read - 1;
    return false;
  }
};

/// Builds a value from the events of `scan_json`, which are those of the library's parser. The library's own
/// builder drops repeated keys, spends 16 bytes on a byte value, and copies an object's members whenever the
/// object grows.
class ValueBuilder final : public Json::json_sax_t {
 public:
  /// `runs` were taken out of `text`, in order; their bytes are moved out.
  ValueBuilder(std::string_view text, Purpose purpose, std::span<PackedJsonText::Run> runs = {})
      : text_(text), next_(text.data()), end_(text.data() + text.size()), purpose_(purpose), runs_(runs) {}

  [[nodiscard]] Result<Json> build() && {
    if (scan_json(next_, end_, *this) == JsonScan::Invalid) {
      // The library's own words for what is wrong; the bytes taken from under the scan are in the text too.
      SyntaxReport report;
      report.offset = static_cast<size_t>(next_ - text_.data());
      Json::sax_parse(text_.begin(), text_.end(), &report);
      return fail(report.message + describe(report.offset));
    }
    return std::move(result_);
  }

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(int64_t value) override { return add(value); }
  bool number_float(double value, const std::string&) override { return add(value); }
  bool string(std::string& value) override { return add(std::move(value)); }
  bool binary(Json::binary_t&) override { return false; }

  bool number_unsigned(uint64_t value) override {
    if (open_.empty() || !open_.back().packs_bytes || value > UINT8_MAX) return add(value);
    open_.back().bytes.push_back(static_cast<uint8_t>(value));
    return true;
  }

  bool start_array(size_t) override {
    OpenContainer array{.packs_bytes = purpose_ == Purpose::Reading};
    if (array.packs_bytes) {
      // The scan stands right behind the "[". Taking the plain bytes from under it is several times faster.
      const auto behind = static_cast<size_t>(next_ - text_.data());
      if (next_run_ < runs_.size() && runs_[next_run_].offset + 1 == behind) {
        array.bytes = std::move(runs_[next_run_++].bytes);
      }
      const size_t size = take_byte_run(text_.substr(behind), array.bytes);
      next_ += size;
    }
    return open(std::move(array));
  }

  bool end_array() override {
    OpenContainer array = close();
    if (array.packs_bytes && array.bytes.size() >= k_min_packed_bytes) {
      return add(Json::binary(std::move(array.bytes)));
    }
    array.stop_packing();
    return add(std::move(array.values));
  }

  bool start_object(size_t) override { return open({}); }

  bool key(std::string& key) override {
    open_.back().keys.push_back(std::move(key));
    return true;
  }

  bool end_object() override {
    OpenContainer object = close();
    Json::object_t members;
    members.reserve(object.keys.size());
    std::unordered_map<std::string_view, Json*> seen;
    for (size_t index = 0; index < object.keys.size(); ++index) {
      const std::string& key = object.keys[index];
      Json*& member = seen[key];
      if (member == nullptr || purpose_ == Purpose::Reading)
        member = &members.emplace_back(key, nullptr).second;
      *member = std::move(object.values[index]);
    }
    return add(std::move(members));
  }

  /// The scan reports no errors this way.
  bool parse_error(size_t, const std::string&, const Json::exception&) override { return false; }

  /// Where `offset` of the text is in the whole text.
  [[nodiscard]] std::string describe(size_t offset) const {
    const size_t line_start = offset == 0 ? 0 : text_.rfind('\n', offset - 1) + 1;
    size_t hidden = 0;
    for (const PackedJsonText::Run& run : runs_) {
      if (run.offset >= line_start && run.offset < offset) hidden += run.removed;
    }
    return describe_position(text_, offset, hidden);
  }

 private:
  bool add(Json value) {
    if (open_.empty()) {
      *result_ = std::move(value);
    } else {
      open_.back().stop_packing();
      open_.back().values.push_back(std::move(value));
    }
    return true;
  }

  bool open(OpenContainer container) {
    if (!open_.empty()) open_.back().stop_packing();
    if (open_.size() < k_max_depth) {
      open_.push_back(std::move(container));
      return true;
    }
    std::vector<size_t> path;
    for (const OpenContainer& outer : open_) path.push_back(outer.values.size());
    result_ = fail("recursion limit exceeded" + describe(offset_of_value(text_, path)));
    return false;
  }

  OpenContainer close() {
    OpenContainer container = std::move(open_.back());
    open_.pop_back();
    return container;
  }

  std::string_view text_;
  /// Where the scan stands in the text, and the text's end.
  const char* next_;
  const char* end_;
  Purpose purpose_;
  std::vector<OpenContainer> open_;
  Result<Json> result_;
  std::span<PackedJsonText::Run> runs_;
  size_t next_run_ = 0;
};

Result<Json> parse(std::string_view text, Purpose purpose, std::span<PackedJsonText::Run> runs = {}) {
  ValueBuilder builder(text, purpose, runs);
  // The library would skip a byte-order mark and take a NUL for the end of the text.
  if (text.starts_with("\uFEFF")) return fail("unexpected byte-order mark" + builder.describe(0));
  if (const size_t offset = text.find('\0'); offset != std::string_view::npos) {
    return fail("unexpected NUL character" + builder.describe(offset));
  }
  return std::move(builder).build();
}

}  // namespace

Result<Json> parse_json(std::string_view text) {
  return parse(text, Purpose::Looking);
}

Result<Json> parse_json_for_reading(std::string_view text) {
  return parse(text, Purpose::Reading);
}

Result<Json> parse_json_for_reading(PackedJsonText text) {
  text.finish();
  return parse(text.text(), Purpose::Reading, text.runs());
}

}  // namespace emberkeep
