/*
 * Derives a backup's creation time from its id and turns to the file system only when the id holds
 * no usable stamp. The id loses its known prefix, the rest is checked for shape and split into
 * number fields, and these become an instant by way of local time.
 */
#include "commands/backup/created_at.h"

#include <array>
#include <optional>

#include "commands/models/text.h"
#include "commands/storage/time_stamps.h"
#include "platform/local_time.h"

namespace emberkeep {
namespace {

// None of these begins another, so an id matches at most one.
constexpr std::array<std::string_view, 6> k_stamped_prefixes{"jar-",   "mods-", "plugins-",
                                                             "world-", "full-", "import-"};

std::optional<int> digits(std::string_view text, size_t at, size_t count) {
  const std::string_view part = text.substr(at, count);
  // `substr` cuts a count that runs past the end, so the size check catches text that is too
  // short; the digit check refuses signs and spaces before parsing.
  if (part.size() != count || part.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return parse_integer<int>(part);
}

/// The instant of "YYYYMMDD-HHMMSS" with nothing after it but "_<number>".
std::optional<std::chrono::sys_seconds> stamp_instant(std::string_view stamp) {
  if (stamp.size() < 15 || stamp[8] != '-') return std::nullopt;
  if (const std::string_view rest = stamp.substr(15); !rest.empty()) {
    // For "20240131-120000_2" the rest is "_2" and passes; "_" alone or "_x" refuses the whole
    // stamp.
    if (rest.size() < 2 || rest[0] != '_' || !digits(rest, 1, rest.size() - 1)) return std::nullopt;
  }
  const auto year = digits(stamp, 0, 4), month = digits(stamp, 4, 2), day = digits(stamp, 6, 2);
  const auto hour = digits(stamp, 9, 2), minute = digits(stamp, 11, 2), second = digits(stamp, 13, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  return instant_of_local_time(*year, *month, *day, *hour, *minute, *second);
}

}  // namespace

std::string listed_created_at(std::string_view id, const Path& entry) {
  for (const std::string_view prefix : k_stamped_prefixes) {
    if (!id.starts_with(prefix)) continue;
    // A known prefix without a stamp, as in "world-old", does not end the search: no other prefix
    // fits, and the modification time below is used.
    if (const auto instant = stamp_instant(id.substr(prefix.size()))) return format_rfc3339(*instant);
  }
  return format_rfc3339(modified_time(entry).value_or(std::chrono::system_clock::time_point()));
}

}  // namespace emberkeep
