#include "commands/storage/registry_text.h"

#include <algorithm>
#include <charconv>

#include "commands/models/utf8.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_position = " at line ";
constexpr std::string_view k_column = " column ";

size_t number_of_characters(std::string_view bytes) {
  size_t count = 0;
  for (; !bytes.empty(); ++count) bytes.remove_prefix(first_character(bytes).size);
  return count;
}

std::optional<size_t> number_in(std::string_view digits) {
  size_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number == 0) return std::nullopt;
  return number;
}

/// The offset that " at line `line` column `column`" names, both counted from 1, the column in bytes.
std::optional<size_t> offset_at(std::string_view text, size_t line, size_t column) {
  size_t line_start = 0;
  for (size_t lines = 1; lines < line; ++lines) {
    line_start = text.find('\n', line_start);
    if (line_start == std::string_view::npos) return std::nullopt;
    ++line_start;
  }
  if (line_start + column - 1 > text.size()) return std::nullopt;
  return line_start + column - 1;
}

/// The answer for the byte at `offset`.
std::string registry_damage(std::string_view bytes, size_t offset, std::string_view cause) {
  const std::string_view before = bytes.substr(0, std::min(offset, bytes.size()));
  const size_t last_break = before.rfind('\n');
  const size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
  const size_t line = static_cast<size_t>(std::ranges::count(before, '\n')) + 1;
  const size_t column = number_of_characters(before.substr(line_start)) + 1;
  return "서버 목록 파일을 읽지 못했습니다 (servers.json, " + std::to_string(line) + "번째 줄 " +
         std::to_string(column) + "번째 글자): " + std::string(cause);
}

/// The answer for an error of the JSON reader, which ends in " at line L column C" (C in bytes); one without
/// that ending is placed at the start of the file.
std::string registry_damage_from_reader(std::string_view text, std::string_view reader_error) {
  const size_t at = reader_error.rfind(k_position);
  if (at != std::string_view::npos) {
    const std::string_view place = reader_error.substr(at + k_position.size());
    const size_t column_at = place.find(k_column);
    if (column_at != std::string_view::npos) {
      const auto line = number_in(place.substr(0, column_at));
      const auto column = number_in(place.substr(column_at + k_column.size()));
      const auto offset = line && column ? offset_at(text, *line, *column) : std::nullopt;
      if (offset) return registry_damage(text, *offset, reader_error.substr(0, at));
    }
  }
  return registry_damage(text, 0, reader_error);
}

size_t first_non_utf8_byte(std::string_view bytes) {
  size_t offset = 0;
  for (; offset < bytes.size(); offset += first_character(bytes.substr(offset)).size) {
    if (!first_character(bytes.substr(offset)).is_valid) break;
  }
  return offset;
}

}  // namespace

Result<std::vector<ServerInstance>> read_registry_text(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) {
    return fail(registry_damage(bytes, first_non_utf8_byte(bytes), "stream did not contain valid UTF-8"));
  }
  auto servers = deserialize_server_list(bytes);
  if (!servers) return fail(registry_damage_from_reader(bytes, servers.error()));
  return servers;
}

}  // namespace emberkeep
