#include "platform/process_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/files.h"

namespace emberkeep {
namespace {

/// "<pid> (<name, which may hold anything>) <state> <more fields>": the fields after the name, from the state
/// on, or none.
std::optional<std::istringstream> stat_fields(const Path& proc_entry) {
  const auto stat = read_file(proc_entry / "stat");
  if (!stat || !stat->contains(')')) return std::nullopt;
  return std::istringstream(stat->substr(stat->rfind(')') + 1));
}

/// Skips `count` fields.
void skip(std::istringstream& fields, int count) {
  std::string skipped;
  for (int field = 0; field < count; ++field) fields >> skipped;
}

/// A zombie is dead, except while other threads of it still run and hold its files and ports.
bool is_alive(const Path& proc_entry) {
  auto fields = stat_fields(proc_entry);
  if (!fields) return false;
  char state = 'Z';
  *fields >> state;
  skip(*fields, 16);
  int threads = 0;
  *fields >> threads;
  return (state != 'Z' && state != 'X') || threads > 1;
}

}  // namespace

// Signal 0 cannot answer this: it also finds zombies, an unreaped leader among them.
Result<bool> has_live_member(pid_t group) {
  EK_TRY_ASSIGN(const auto entries, list_folder("/proc"));
  return std::ranges::any_of(entries, [group](const Path& entry) {
    const pid_t pid = std::atoi(entry.filename().c_str());
    return pid > 0 && getpgid(pid) == group && is_alive(entry);
  });
}

std::optional<uint64_t> process_start_time(pid_t process) {
  const Path entry = Path("/proc") / std::to_string(process);
  if (!is_alive(entry)) return std::nullopt;
  auto fields = stat_fields(entry);
  if (!fields) return std::nullopt;
  skip(*fields, 19);  // the state and the 18 fields after it
  uint64_t start_time = 0;
  if (!(*fields >> start_time)) return std::nullopt;
  return start_time;
}

}  // namespace emberkeep
