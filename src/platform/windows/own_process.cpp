#include "platform/own_process.h"

#include <io.h>
#include <windows.h>
#include <winsock2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/windows/handle.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_command_line.h"

// Windows cannot replace a running program by another, so a restart starts the new run on the same three
// streams, gives up everything else this run holds (its files, its locks, its sockets) and waits for the new
// run, whose exit code becomes this one's: whoever started this run sees the new run's end.
namespace emberkeep {
namespace {

constexpr wchar_t k_restart_mark[] = L"EMBERKEEP_RESTARTED";

/// Closes every descriptor of the C runtime but the three streams (a folder lock lives in one) and every
/// socket; what another thread still does with them fails from then on.
void ignore_invalid_parameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

void give_up_all_but_the_streams() {
  // Asking about a descriptor that is not open counts as an invalid parameter, which would end the process.
  const _invalid_parameter_handler before = ::_set_invalid_parameter_handler(ignore_invalid_parameter);
  for (int descriptor = 3; descriptor < ::_getmaxstdio(); ++descriptor) {
    if (::_get_osfhandle(descriptor) != -1) ::_close(descriptor);
  }
  ::_set_invalid_parameter_handler(before);
  // Each start-up of the sockets is matched by one clean-up; the last one closes every socket left.
  for (int rounds = 0; rounds < 1000 && ::WSACleanup() == 0; ++rounds) {
  }
}

}  // namespace

void exit_process(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

std::string restart_process(const Path& executable, std::span<const std::string> arguments) {
  Launch launch{.program = windows::utf8_of_path(executable)};
  launch.arguments.assign(arguments.begin(), arguments.end());
  const auto command_line_text = windows::utf16_of(windows_command_line(launch));
  if (!command_line_text) return "the arguments are no valid text";
  std::wstring command_line = *command_line_text;

  // Only the three streams reach the new run, as far as they are handles at all.
  HANDLE streams[3] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                       ::GetStdHandle(STD_ERROR_HANDLE)};
  HANDLE inherited[3];
  DWORD inherited_count = 0;
  for (HANDLE& stream : streams) {
    HANDLE copy = nullptr;
    if (stream != nullptr && stream != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), stream, ::GetCurrentProcess(), &copy, 0, TRUE,
                          DUPLICATE_SAME_ACCESS)) {
      stream = copy;
      inherited[inherited_count++] = copy;
    } else {
      stream = nullptr;
    }
  }
  struct Copies {
    HANDLE* handles;
    DWORD count;
    ~Copies() {
      for (DWORD index = 0; index < count; ++index) ::CloseHandle(handles[index]);
    }
  } copies{inherited, inherited_count};

  SIZE_T attributes_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributes_size);
  std::vector<std::byte> attributes_memory(attributes_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_memory.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &attributes_size)) {
    return windows::last_windows_error_text();
  }
  struct AttributesEnd {
    LPPROC_THREAD_ATTRIBUTE_LIST list;
    ~AttributesEnd() { ::DeleteProcThreadAttributeList(list); }
  } attributes_end{attributes};
  if (inherited_count > 0 &&
      !::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   inherited_count * sizeof(HANDLE), nullptr, nullptr)) {
    return windows::last_windows_error_text();
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = streams[0];
  startup.StartupInfo.hStdOutput = streams[1];
  startup.StartupInfo.hStdError = streams[2];
  startup.lpAttributeList = inherited_count > 0 ? attributes : nullptr;
  const DWORD flags = inherited_count > 0 ? EXTENDED_STARTUPINFO_PRESENT : 0;

  std::fflush(nullptr);
  ::SetEnvironmentVariableW(k_restart_mark, L"1");
  PROCESS_INFORMATION started{};
  const BOOL is_started =
      ::CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, inherited_count > 0, flags,
                       nullptr, nullptr, &startup.StartupInfo, &started);
  const std::string cause = is_started ? std::string() : windows::last_windows_error_text();
  ::SetEnvironmentVariableW(k_restart_mark, nullptr);
  if (!is_started) return cause;

  const windows::Handle new_run(started.hProcess);
  ::CloseHandle(started.hThread);
  give_up_all_but_the_streams();
  ::WaitForSingleObject(new_run.get(), INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(new_run.get(), &code);
  exit_process(static_cast<int>(code));
}

bool take_restart_mark() {
  const bool is_marked = ::GetEnvironmentVariableW(k_restart_mark, nullptr, 0) > 0;
  ::SetEnvironmentVariableW(k_restart_mark, nullptr);
  // The C runtime keeps a copy of the environment of its own, which getenv reads.
  ::_putenv("EMBERKEEP_RESTARTED=");
  return is_marked;
}

}  // namespace emberkeep
