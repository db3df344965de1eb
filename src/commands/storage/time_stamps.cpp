#include "commands/storage/time_stamps.h"

#include "platform/local_time.h"

namespace emberkeep {
namespace {

using std::chrono::floor;
using std::chrono::seconds;
using std::chrono::system_clock;

std::string fraction_text(std::chrono::nanoseconds fraction) {
  // Adding a whole second pads the number with zeros; its leading "1" is then dropped.
  std::string digits = std::to_string((fraction + seconds(1)).count()).substr(1);
  while (digits.ends_with("000")) digits.resize(digits.size() - 3);
  return digits.empty() ? digits : "." + digits;
}

}  // namespace

std::string format_rfc3339(system_clock::time_point time) {
  const auto whole = floor<seconds>(time);
  std::string offset = format_local_time(whole, "%z");
  offset.insert(offset.size() - 2, ":");
  return format_local_time(whole, "%Y-%m-%dT%H:%M:%S") + fraction_text(time - whole) + offset;
}

std::string now_rfc3339() {
  return format_rfc3339(system_clock::now());
}

std::string file_timestamp() {
  return format_local_time(floor<seconds>(system_clock::now()), "%Y%m%d-%H%M%S");
}

}  // namespace emberkeep
