#include "platform/spawn.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/program_lookup.h"
#include "platform/windows/console_interrupt.h"
#include "platform/windows/handle.h"
#include "platform/windows/process_tree.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows_command_line.h"

// Programs on Windows: each started program and whatever it starts in turn share one job object, which
// stands for the Linux side's process group, and one console without a window, on which the request to end
// (Ctrl+C, the counterpart of SIGTERM) reaches all of them. The job ends nothing when its handle closes, as
// the Linux group outlives a `ChildProcess` too.
namespace emberkeep {
namespace {

using windows::Handle;
using windows::last_windows_error_text;

constexpr size_t k_capture_limit = 1 << 20;
constexpr DWORD k_input_buffer = 1 << 16;
/// How long a write waits for a program to read from its full input pipe.
constexpr DWORD k_full_pipe_wait_ms = 2000;
constexpr std::chrono::seconds k_exit_wait{2};
constexpr auto k_poll = std::chrono::milliseconds(20);
/// What a program ended by `kill` exits with: as on Linux, 128 plus the number of the signal that would have
/// ended it there.
constexpr UINT k_killed_exit_code = 128 + 9;

class JobProcess final : public ChildProcess {
 public:
  JobProcess(Handle job, Handle leader, DWORD leader_id, bool runs_script, Handle input)
      : job_(std::move(job)),
        leader_(std::move(leader)),
        leader_id_(leader_id),
        runs_script_(runs_script),
        input_(std::move(input)) {
    FILETIME created{}, ignored{};
    if (::GetProcessTimes(leader_.get(), &created, &ignored, &ignored, &ignored)) {
      start_time_ = (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    }
  }

  [[nodiscard]] bool has_input() const override {
    const std::scoped_lock lock(input_mutex_);
    return static_cast<bool>(input_);
  }

  // cmd reads the key of a script's `pause` from the same input as the server: at its end it goes on.
  void close_input() override {
    const std::scoped_lock lock(input_mutex_);
    input_.close();
  }

  // cmd with no program of its script running any more: what is left of the script may wait for a key.
  [[nodiscard]] bool only_its_script_is_left() override {
    if (!runs_script_ || ::WaitForSingleObject(leader_.get(), 0) != WAIT_TIMEOUT) return false;
    return !windows::has_live_programs_below(leader_id_, start_time_);
  }

  [[nodiscard]] Result<> write_input(std::string_view bytes) override {
    const std::scoped_lock lock(input_mutex_);
    if (!input_) return fail("the program has no input pipe");
    const Handle written_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!written_event) return fail(last_windows_error_text());
    while (!bytes.empty()) {
      OVERLAPPED write{};
      write.hEvent = written_event.get();
      const DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), k_input_buffer));
      if (!::WriteFile(input_.get(), bytes.data(), size, nullptr, &write) &&
          ::GetLastError() != ERROR_IO_PENDING) {
        return fail(last_windows_error_text());
      }
      DWORD written = 0;
      // A pipe stays full while the program does not read it; a blocked write would hold every later one.
      if (::WaitForSingleObject(written_event.get(), k_full_pipe_wait_ms) != WAIT_OBJECT_0) {
        ::CancelIoEx(input_.get(), &write);
        ::GetOverlappedResult(input_.get(), &write, &written, TRUE);
        return fail("프로세스가 입력을 읽지 않습니다.");
      }
      if (!::GetOverlappedResult(input_.get(), &write, &written, FALSE))
        return fail(last_windows_error_text());
      bytes.remove_prefix(written);
    }
    return {};
  }

  [[nodiscard]] Result<std::optional<int>> wait_for(std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      EK_TRY_ASSIGN(const std::optional<int> code, exit_code_if_ended());
      if (code) return code;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(k_poll, deadline - now));
    }
  }

  [[nodiscard]] Result<> terminate() override {
    EK_TRY_ASSIGN(const std::optional<int> code, exit_code_if_ended());
    if (code) return {};
    std::vector<DWORD> members = windows::live_tree(leader_id_, start_time_);
    if (members.empty()) members.push_back(leader_id_);
    return windows::interrupt_consoles_of(members);
  }

  [[nodiscard]] Result<> kill() override {
    EK_TRY_ASSIGN(const std::optional<int> code, exit_code_if_ended());
    if (code) return {};
    if (!::TerminateJobObject(job_.get(), k_killed_exit_code)) return fail(last_windows_error_text());
    // What left the job, or what a system that does not follow the job's grandchildren missed.
    for (const DWORD member : windows::live_tree(leader_id_, start_time_)) {
      const Handle process(::OpenProcess(PROCESS_TERMINATE, FALSE, member));
      if (process) ::TerminateProcess(process.get(), k_killed_exit_code);
    }
    return {};
  }

  [[nodiscard]] std::optional<ProcessIdentity> identity() const override {
    return ProcessIdentity{
        .process_id = leader_id_, .process_group_id = leader_id_, .start_time = start_time_};
  }

 private:
  /// The leader's exit code once every process of the job has ended.
  Result<std::optional<int>> exit_code_if_ended() {
    const std::scoped_lock lock(exit_mutex_);
    if (exit_code_) return exit_code_;
    // The list of the job's processes rather than its count of active ones, which not every system keeps.
    struct {
      JOBOBJECT_BASIC_PROCESS_ID_LIST list;
      ULONG_PTR more_ids[63];
    } processes{};
    processes.list.NumberOfAssignedProcesses = 64;
    if (!::QueryInformationJobObject(job_.get(), JobObjectBasicProcessIdList, &processes, sizeof(processes),
                                     nullptr) &&
        ::GetLastError() != ERROR_MORE_DATA) {
      return fail(last_windows_error_text());
    }
    if (processes.list.NumberOfProcessIdsInList != 0) return std::nullopt;
    if (::WaitForSingleObject(leader_.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
    // Also what the leader started outside the job's count (wine counts none of the grandchildren).
    if (!windows::live_tree(leader_id_, start_time_).empty()) return std::nullopt;
    DWORD code = 0;
    if (!::GetExitCodeProcess(leader_.get(), &code)) return fail(last_windows_error_text());
    exit_code_ = static_cast<int>(code);
    return exit_code_;
  }

  const Handle job_;
  const Handle leader_;
  const DWORD leader_id_;
  /// Whether the leader is cmd, running a script.
  const bool runs_script_;
  uint64_t start_time_ = 0;

  mutable std::mutex input_mutex_;
  Handle input_;

  std::mutex exit_mutex_;
  std::optional<int> exit_code_;
};

struct Pipe {
  Handle read_end;
  Handle write_end;
};

/// A pipe whose `child_end` (true: the reading end) alone can be inherited.
Result<Pipe> open_pipe(bool child_reads) {
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) return fail(last_windows_error_text());
  Pipe pipe{Handle(read_end), Handle(write_end)};
  const HANDLE own_end = child_reads ? pipe.write_end.get() : pipe.read_end.get();
  if (!::SetHandleInformation(own_end, HANDLE_FLAG_INHERIT, 0)) return fail(last_windows_error_text());
  return pipe;
}

/// The pipe to a child's standard input. Only this process's end is overlapped, so that a write to a
/// program that stopped reading can give up; the child reads as from any pipe. A named pipe, since
/// anonymous ones cannot be overlapped; one instance, rejecting remote clients.
Result<Pipe> open_input_pipe() {
  static std::atomic<unsigned> counter = 0;
  const std::wstring name = L"\\\\.\\pipe\\emberkeep-input-" + std::to_wstring(::GetCurrentProcessId()) +
                            L"-" + std::to_wstring(counter++) + L"-" + std::to_wstring(::GetTickCount64());
  Handle write_end(::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, k_input_buffer, k_input_buffer, 0,
      nullptr));
  if (!write_end) return fail(last_windows_error_text());
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
  Handle read_end(::CreateFileW(name.c_str(), GENERIC_READ, 0, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!read_end) return fail(last_windows_error_text());
  return Pipe{std::move(read_end), std::move(write_end)};
}

/// The null device for a stream the child gets no pipe for.
Result<Handle> open_null(bool for_reading) {
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
  Handle null(::CreateFileW(L"NUL", for_reading ? GENERIC_READ : GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null) return fail(last_windows_error_text());
  return null;
}

/// This process's variables with `extra` on top, as the block CreateProcessW takes (names compared without
/// case, as Windows does).
Result<std::wstring> environment_block(const std::map<std::string, std::string>& extra) {
  std::map<std::wstring, std::wstring, decltype([](const std::wstring& a, const std::wstring& b) {
             return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
           })>
      variables;
  if (wchar_t* own = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::wstring_view text(entry);
      const size_t equals = text.find(L'=', 1);  // names such as "=C:" begin with one
      if (equals != std::wstring_view::npos) {
        variables.emplace(std::wstring(text.substr(0, equals)), std::wstring(text.substr(equals + 1)));
      }
    }
    ::FreeEnvironmentStringsW(own);
  }
  for (const auto& [name, value] : extra) {
    const auto wide_name = windows::utf16_of(name);
    const auto wide_value = windows::utf16_of(value);
    if (!wide_name || !wide_value || wide_name->empty() || wide_name->find(L'=') != std::wstring::npos) {
      return fail("an environment variable is no valid text: " + name);
    }
    variables[*wide_name] = *wide_value;
  }
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
  return block + L'\0';
}

/// The program to start, found as `resolve_program` finds it.
Result<std::wstring> program_path(const Launch& launch) {
  if (launch.program.empty()) return fail("no program to run");
  const Result<Path> found = resolve_program(launch);
  if (!found) return fail(launch.program + ": " + found.error());
  return found->native();
}

bool is_cmd(const Path& program) {
  return ::_wcsicmp(program.filename().c_str(), L"cmd.exe") == 0;
}

bool is_switch(const std::string& argument, char letter) {
  return argument.size() == 2 && argument[0] == '/' && (argument[1] | 0x20) == letter;
}

/// The command line of `launch` (its program found). cmd does not read its line as the C runtime does: with
/// "/S" before "/C" it runs the text after "/C" with its outermost quotes taken away, so that text is
/// written as it stands, in quotes, instead of in the C runtime's quoting.
std::string command_line_of(const Launch& launch, const Path& program) {
  const auto cmd_switch =
      std::ranges::find_if(launch.arguments, [](const auto& argument) { return is_switch(argument, 'c'); });
  const bool is_quiet = std::ranges::any_of(launch.arguments.begin(), cmd_switch,
                                            [](const auto& argument) { return is_switch(argument, 's'); });
  if (!is_cmd(program) || !is_quiet || cmd_switch == launch.arguments.end()) {
    return windows_command_line(launch);
  }
  Launch switches = launch;
  switches.arguments.assign(launch.arguments.begin(), std::next(cmd_switch));
  std::string command;
  for (auto argument = std::next(cmd_switch); argument != launch.arguments.end(); ++argument) {
    command += (command.empty() ? "" : " ") + *argument;
  }
  return windows_command_line(switches) + " \"" + command + "\"";
}

/// The folder as a process's current folder can take it: that stays below MAX_PATH even where the manifest
/// lifts the limit for paths, so a longer one is named by its short (8.3) form where the volume keeps one.
std::wstring current_folder_name(const Path& folder) {
  const std::wstring name = folder.wstring();
  if (name.size() < MAX_PATH - 1) return name;
  const std::wstring full = name.starts_with(L"\\\\") ? name : L"\\\\?\\" + name;
  std::wstring short_name(full.size() + 1, L'\0');
  const DWORD length =
      ::GetShortPathNameW(full.c_str(), short_name.data(), static_cast<DWORD>(short_name.size()));
  if (length == 0 || length >= short_name.size()) return name;
  short_name.resize(length);
  if (short_name.starts_with(L"\\\\?\\")) short_name.erase(0, 4);
  return short_name.size() < MAX_PATH - 1 ? short_name : name;
}

FileDescriptor descriptor_of(Handle handle) {
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_BINARY | _O_RDONLY);
  if (descriptor >= 0) (void)handle.release();
  return FileDescriptor(descriptor);
}

Result<SpawnedProcess> spawn(const Launch& launch, const Path& working_folder, bool with_input) {
  EK_TRY_ASSIGN(const std::wstring program, program_path(launch));
  Launch named = launch;
  named.program = windows::utf8_of(program).value_or(launch.program);
  const auto command_line_text = windows::utf16_of(command_line_of(named, Path(program)));
  if (!command_line_text) return fail("the arguments are no valid text");
  std::wstring command_line = *command_line_text;
  EK_TRY_ASSIGN(const std::wstring environment, environment_block(launch.environment));

  Pipe input;
  Handle null_input;
  if (with_input) {
    EK_TRY_ASSIGN(input, open_input_pipe());
  } else {
    EK_TRY_ASSIGN(null_input, open_null(true));
  }
  EK_TRY_ASSIGN(Pipe output, open_pipe(false));
  EK_TRY_ASSIGN(Pipe error, open_pipe(false));
  HANDLE inherited[] = {with_input ? input.read_end.get() : null_input.get(), output.write_end.get(),
                        error.write_end.get()};

  // Only the three stream handles reach the child, even while another thread starts a program of its own.
  SIZE_T attributes_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributes_size);
  std::vector<std::byte> attributes_memory(attributes_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_memory.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &attributes_size)) {
    return fail(last_windows_error_text());
  }
  struct AttributesEnd {
    LPPROC_THREAD_ATTRIBUTE_LIST list;
    ~AttributesEnd() { ::DeleteProcThreadAttributeList(list); }
  } attributes_end{attributes};
  if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof(inherited), nullptr, nullptr)) {
    return fail(last_windows_error_text());
  }

  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return fail(last_windows_error_text());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inherited[0];
  startup.StartupInfo.hStdOutput = inherited[1];
  startup.StartupInfo.hStdError = inherited[2];
  startup.lpAttributeList = attributes;
  const std::wstring folder = working_folder.empty() ? std::wstring() : current_folder_name(working_folder);
  PROCESS_INFORMATION started{};
  // A console of its own without a window; no process group of its own, which would ignore Ctrl+C.
  const DWORD flags =
      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT;
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                        const_cast<wchar_t*>(environment.c_str()), folder.empty() ? nullptr : folder.c_str(),
                        &startup.StartupInfo, &started)) {
    return fail(windows::utf8_of(program).value_or("?") + ": " + last_windows_error_text());
  }
  Handle leader(started.hProcess);
  const Handle thread(started.hThread);
  // In the job before it runs a single instruction, so that all it starts is in the job too.
  if (!::AssignProcessToJobObject(job.get(), leader.get())) {
    const std::string text = last_windows_error_text();
    ::TerminateProcess(leader.get(), k_killed_exit_code);
    return fail(text);
  }
  ::ResumeThread(thread.get());
  auto process = std::make_shared<JobProcess>(std::move(job), std::move(leader), started.dwProcessId,
                                              is_cmd(Path(program)), std::move(input.write_end));
  return SpawnedProcess{std::move(process), OutputPipe(descriptor_of(std::move(output.read_end))),
                        OutputPipe(descriptor_of(std::move(error.read_end)))};
}

/// Reads `pipe` to its end into `text`, keeping the first `k_capture_limit` bytes.
void read_all(const OutputPipe& pipe, std::string& text) {
  char buffer[8192];
  for (;;) {
    const Result<size_t> size = pipe.read(buffer);
    if (!size || *size == 0) return;
    text.append(buffer, std::min(*size, k_capture_limit - std::min(text.size(), k_capture_limit)));
  }
}

}  // namespace

Result<size_t> OutputPipe::read(std::span<char> buffer) const {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor_.get()));
  DWORD size = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(buffer.size(), MAXDWORD));
  if (::ReadFile(handle, buffer.data(), wanted, &size, nullptr)) return size;
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;  // every writer has closed it
  return fail(last_windows_error_text());
}

Result<SpawnedProcess> spawn_process(const Launch& launch, const std::filesystem::path& working_folder) {
  return spawn(launch, working_folder, true);
}

Result<CapturedOutput> run_and_capture(const Launch& launch, std::chrono::milliseconds limit) {
  EK_TRY_ASSIGN(const SpawnedProcess child, spawn(launch, {}, false));
  CapturedOutput captured;
  std::jthread error_reader([&] { read_all(child.standard_error, captured.standard_error); });
  std::jthread output_reader([&] { read_all(child.standard_output, captured.standard_output); });
  // The readers end when every process of the job has closed the streams; past the limit the job is ended,
  // which closes them.
  const Result<std::optional<int>> ended = child.process->wait_for(limit);
  const bool in_time = ended && *ended;
  std::ignore = child.process->kill();
  output_reader.join();
  error_reader.join();
  std::ignore = child.process->wait_for(k_exit_wait);
  if (!in_time) return fail(ended ? "the program did not end in time" : ended.error());
  return captured;
}

}  // namespace emberkeep
