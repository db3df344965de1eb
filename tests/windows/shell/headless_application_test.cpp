/*
 * Runs the real emberkeep.exe as a child process and judges it from outside: by its output, exit
 * codes, HTTP answers and the text on its console. One test reads the child's pipes to learn the
 * port and token, then sends requests over fresh loopback connections until the last one makes the
 * child exit. The other starts the program through cmd.exe and reads the console's screen instead.
 * Both pass the data root in an environment variable that is set just around the process creation,
 * and both skip when the program does not exist.
 */
#include <gmock/gmock.h>
#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/windows/handle.h"
#include "windows/scratch_folder.h"
#include "windows/support/emberkeep_program.h"

// emberkeep.exe without a window: it prints its page's address, serves the bridge on loopback, refuses a
// second run on its data root, and ends when the page asks it to.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

/// A run of emberkeep.exe --headless on `data_root`, its output read through pipes.
class HeadlessRun {
 public:
  // Puts the child's output and error streams on two pipes and keeps only the reading ends. A
  // failed start leaves process_ empty, so ask is_started() before the methods that wait on the
  // process.
  explicit HeadlessRun(const std::filesystem::path& data_root) {
    // This makes both ends of each pipe inheritable; the reading ends lose the flag again below,
    // so that the child receives only the writing ends.
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
    HANDLE out_write = nullptr;
    HANDLE error_write = nullptr;
    HANDLE out_read = nullptr;
    HANDLE error_read = nullptr;
    ::CreatePipe(&out_read, &out_write, &inherited, 0);
    ::CreatePipe(&error_read, &error_write, &inherited, 0);
    ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(error_read, HANDLE_FLAG_INHERIT, 0);
    output_ = windows::Handle(out_read);
    errors_ = windows::Handle(error_read);
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW), .dwFlags = STARTF_USESTDHANDLES};
    startup.hStdInput = nullptr;
    startup.hStdOutput = out_write;
    startup.hStdError = error_write;
    ::SetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", data_root.c_str());
    // CreateProcessW may write into the command line, so it needs a mutable buffer. With port 0
    // the test fixes no port and has to read the real one from the printed address.
    std::wstring command_line = L"\"" + emberkeep_program().native() + L"\" --headless --port 0";
    PROCESS_INFORMATION process{};
    // The null environment makes the child copy this process's, with the variable just set;
    // clearing it afterwards keeps it from later children. The writing ends are closed here
    // whether or not the start succeeded, so that only the child holds them.
    const bool started = ::CreateProcessW(emberkeep_program().c_str(), command_line.data(), nullptr, nullptr,
                                          TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", nullptr);
    ::CloseHandle(out_write);
    ::CloseHandle(error_write);
    if (!started) return;
    ::CloseHandle(process.hThread);
    process_ = windows::Handle(process.hProcess);
  }
  HeadlessRun(const HeadlessRun&) = delete;
  // The zero wait only asks whether the child still runs. One left over, for example after a
  // failed assertion, is killed.
  ~HeadlessRun() {
    if (process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.get(), 1);
    }
  }

  [[nodiscard]] bool is_started() const { return static_cast<bool>(process_); }

  /// The first line of its output that begins with `prefix`, without it; none after 60 s or at its end.
  [[nodiscard]] std::optional<std::string> line_after(const std::string& prefix) {
    // 1200 rounds of up to 50 ms make the 60 s. The wait is on the process, so its end is noticed
    // at once.
    for (int round = 0; round < 1200; ++round) {
      take_output();
      // A prefix without a line end after it is a line still being written, and is tried again
      // next round. For "Emberkeep UI: x\r\n" the prefix has 14 characters, at is 0 and end is 15,
      // which leaves the one character "x".
      if (const size_t at = out_text_.find(prefix); at != std::string::npos) {
        const size_t end = out_text_.find_first_of("\r\n", at);
        if (end != std::string::npos) return out_text_.substr(at + prefix.size(), end - at - prefix.size());
      }
      if (::WaitForSingleObject(process_.get(), 50) == WAIT_OBJECT_0) {
        // Collects what was written before the end, so that errors() can explain a run that
        // stopped early.
        take_output();
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // None when the process still runs after `limit`. The pipes are drained only once it has ended,
  // so errors() is complete when a code is returned.
  [[nodiscard]] std::optional<DWORD> exit_code(std::chrono::milliseconds limit) {
    if (::WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
      return std::nullopt;
    }
    take_output();
    DWORD code = 0;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
  }

  // Holds what line_after or exit_code last collected; it reads nothing itself.
  [[nodiscard]] const std::string& errors() const { return error_text_; }

 private:
  // Takes what is already in the pipe without waiting. ReadFile would block on an empty pipe while
  // the child lives, so PeekNamedPipe first tells how many bytes there are.
  static void drain(HANDLE pipe, std::string& into) {
    DWORD available = 0;
    while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string chunk(available, '\0');
      DWORD count = 0;
      if (!::ReadFile(pipe, chunk.data(), available, &count, nullptr) || count == 0) return;
      into.append(chunk.data(), count);
    }
  }
  void take_output() {
    drain(output_.get(), out_text_);
    drain(errors_.get(), error_text_);
  }

  windows::Handle process_;
  windows::Handle output_;
  windows::Handle errors_;
  // Kept whole, so that a line split between two reads is still found.
  std::string out_text_;
  std::string error_text_;
};

/// One request on a new loopback connection; the whole answer, which the bridge ends by closing.
std::string ask(uint16_t port, const std::string& request) {
  const SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Windows takes this limit as a DWORD of milliseconds, and it applies to each recv, so a silent
  // server cannot hang the test.
  const DWORD limit_ms = 20'000;
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit_ms), sizeof limit_ms);
  // Stays empty when connecting or sending fails, which the caller's matcher then reports.
  std::string answer;
  if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(client, request.data(), static_cast<int>(request.size()), 0) ==
          static_cast<int>(request.size())) {
    char buffer[4096];
    // Zero means the peer has closed, a negative count an error or the time limit; both end the
    // answer.
    for (int count = 0; (count = ::recv(client, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, count);
  }
  ::closesocket(client);
  return answer;
}

TEST(WindowsHeadlessApplication, ServesTheBridgeRefusesASecondRunAndEndsWhenAsked) {
  if (!std::filesystem::exists(emberkeep_program())) GTEST_SKIP() << "no emberkeep.exe";
  WSADATA data{};
  ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
  // Declared before the runs, so that they are destroyed first and the folder outlives them.
  const ScratchFolder root;
  HeadlessRun first(root.path());
  ASSERT_TRUE(first.is_started());
  const std::optional<std::string> address = first.line_after("Emberkeep UI: ");
  ASSERT_TRUE(address) << first.errors();
  const std::string origin_prefix = "http://127.0.0.1:";
  ASSERT_THAT(*address, StartsWith(origin_prefix));
  const size_t port_end = address->find("/#token=");
  ASSERT_NE(port_end, std::string::npos);
  const auto port = static_cast<uint16_t>(std::stoi(address->substr(origin_prefix.size(), port_end)));
  const std::string token = address->substr(port_end + 8);

  // The length of 2 counts the body {}, and Connection: close is what lets ask find the end of the
  // answer.
  const auto post = [&](const std::string& path, const std::string& secret) {
    return ask(port, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                         "\r\nX-Emberkeep-Token: " + secret +
                         "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  };
  EXPECT_THAT(post("/ipc/list_servers", token), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(post("/ipc/list_servers", token), HasSubstr("\r\n\r\n[]"));
  EXPECT_THAT(post("/ipc/list_servers", "guess"), StartsWith("HTTP/1.1 401 "));
  // Without a desktop the page is in a browser and no icon is shown.
  EXPECT_THAT(
      post("/shell/app/facts", token),
      HasSubstr("\r\n\r\n{\"system\":\"windows\",\"folderDialog\":false,\"window\":false,\"tray\":false}"));

  HeadlessRun second(root.path());
  ASSERT_TRUE(second.is_started());
  // This wait also reads the second run's pipes, so it has to come before errors().
  EXPECT_EQ(second.exit_code(60s), 101u);
  EXPECT_THAT(second.errors(),
              HasSubstr("같은 데이터 폴더를 쓰는 Emberkeep이 이미 실행 중입니다. 먼저 실행한 "
                        "Emberkeep이 \"Emberkeep UI:\" 줄에 출력한 주소의 페이지를 사용하세요."));

  // Has to be the last request, since the program ends on it; the answer must still arrive first.
  EXPECT_THAT(post("/shell/window/close", token), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(first.exit_code(60s), 0u);
}

/// What the console of `process` shows, as far as its first lines go; empty when it cannot be visited.
std::wstring console_text_of(DWORD process) {
  ::FreeConsole();
  // A process has at most one console, so its own is given up first. Either way out leaves the
  // test program without one.
  if (!::AttachConsole(process)) return {};
  std::wstring text;
  // CONOUT$ is the attached console's screen, wherever this process's standard output goes.
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO information{};
  if (screen != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(screen, &information)) {
    // Fifty rows from the top; a width of 120 gives 6000 characters. Rows follow each other
    // without line breaks, so wrapped text stays searchable.
    const DWORD size = static_cast<DWORD>(information.dwSize.X) * 50;
    text.resize(size);
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen, text.data(), size, COORD{0, 0}, &read);
    text.resize(read);
  }
  if (screen != INVALID_HANDLE_VALUE) ::CloseHandle(screen);
  ::FreeConsole();
  return text;
}

// A desktop program started from a console without redirected streams (cmd runs it): the run without a
// window prints its line to that console. Wine hands a desktop program the console's handles as standard
// handles, which Windows does not: there the attach to the parent's console prints it, which only a real
// Windows shows.
TEST(WindowsHeadlessApplication, PrintsItsLineToTheConsoleItIsStartedFrom) {
  if (!std::filesystem::exists(emberkeep_program())) GTEST_SKIP() << "no emberkeep.exe";
  const ScratchFolder root;
  // Processes that cmd starts join its job, and closing the job's last handle kills them all, so a
  // test that returns early leaves no emberkeep.exe behind.
  const windows::Handle job(::CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  ::SetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", root.path().c_str());
  // cmd /c strips the outer pair of quotes, which leaves the path in its own.
  std::wstring command_line = L"cmd.exe /c \"\"" + emberkeep_program().native() + L"\" --headless --port 0\"";
  STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job; otherwise cmd could start emberkeep.exe first, and that
  // process would stay outside.
  const bool started =
      ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                       CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", nullptr);
  ASSERT_TRUE(started);
  const windows::Handle cmd(process.hProcess);
  const windows::Handle thread(process.hThread);
  ::AssignProcessToJobObject(job.get(), cmd.get());
  ::ResumeThread(thread.get());

  std::wstring shown;
  for (int round = 0; round < 600 && !shown.contains(L"Emberkeep UI: http://127.0.0.1:"); ++round) {
    std::this_thread::sleep_for(100ms);
    shown = console_text_of(process.dwProcessId);
  }
  // EXPECT rather than ASSERT, so that the job is ended below on failure too.
  EXPECT_THAT(shown, HasSubstr(L"Emberkeep UI: http://127.0.0.1:"));
  ::TerminateJobObject(job.get(), 1);
}

}  // namespace
}  // namespace emberkeep::test
