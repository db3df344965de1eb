#include "platform/windows/process_tree.h"

#include <tlhelp32.h>

#include <algorithm>
#include <map>

#include "platform/windows/handle.h"

// Windows keeps a process's parent only as an id, which may be given out again once that parent has ended.
// A process counts as started by a member of the tree when it began after that member and no later owner of
// the member's id began before it.
namespace emberkeep::windows {
namespace {

struct Entry {
  DWORD id = 0;
  DWORD parent_id = 0;
  uint64_t start = 0;
  bool is_console_host = false;
};

/// The process that Windows starts to keep a console (with or without a window). Windows 8 and later give
/// it the id of the console's first program as its parent.
bool is_console_host(const wchar_t* file_name) {
  return ::_wcsicmp(file_name, L"conhost.exe") == 0;
}

std::vector<Entry> live_processes() {
  std::vector<Entry> entries;
  const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return entries;
  PROCESSENTRY32W process{.dwSize = sizeof(PROCESSENTRY32W)};
  for (BOOL more = ::Process32FirstW(snapshot.get(), &process); more;
       more = ::Process32NextW(snapshot.get(), &process)) {
    if (const auto start = live_process_start(process.th32ProcessID)) {
      entries.push_back(
          {process.th32ProcessID, process.th32ParentProcessID, *start, is_console_host(process.szExeFile)});
    }
  }
  return entries;
}

}  // namespace

std::optional<uint64_t> live_process_start(DWORD process_id) {
  if (process_id == 0) return std::nullopt;
  const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process_id));
  if (!process || ::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) return std::nullopt;
  FILETIME created{}, ignored{};
  if (!::GetProcessTimes(process.get(), &created, &ignored, &ignored, &ignored)) return std::nullopt;
  return (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

namespace {

/// The live members of the tree of `leader` among `processes`.
std::vector<Entry> live_members(const std::vector<Entry>& processes, DWORD leader, uint64_t leader_start) {
  // The start of whoever holds each id now.
  std::map<DWORD, uint64_t> holder_start;
  for (const Entry& entry : processes) holder_start[entry.id] = entry.start;

  std::map<DWORD, uint64_t> members{{leader, leader_start}};  // id -> start of the member of that id
  for (bool grew = true; grew;) {
    grew = false;
    for (const Entry& entry : processes) {
      if (members.contains(entry.id)) continue;
      const auto parent = members.find(entry.parent_id);
      if (parent == members.end() || entry.start < parent->second) continue;
      // The parent's id now belongs to a later process, which began before this one: that one is its parent.
      const auto holder = holder_start.find(entry.parent_id);
      if (holder != holder_start.end() && holder->second > parent->second && holder->second <= entry.start) {
        continue;
      }
      members.emplace(entry.id, entry.start);
      grew = true;
    }
  }

  std::vector<Entry> live;
  for (const Entry& entry : processes) {
    const auto member = members.find(entry.id);
    if (member != members.end() && member->second == entry.start) live.push_back(entry);
  }
  return live;
}

}  // namespace

std::vector<DWORD> live_tree(DWORD leader, uint64_t leader_start) {
  std::vector<DWORD> live;
  for (const Entry& member : live_members(live_processes(), leader, leader_start)) live.push_back(member.id);
  std::ranges::sort(live);
  return live;
}

bool has_live_programs_below(DWORD leader, uint64_t leader_start) {
  return std::ranges::any_of(live_members(live_processes(), leader, leader_start), [&](const Entry& member) {
    return member.id != leader && !member.is_console_host;
  });
}

}  // namespace emberkeep::windows
