#include "shell/windows/windows_desktop.h"

#include <gmock/gmock.h>
#include <httplib.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/storage/registry.h"
#include "fixtures/fake_server/fake_server.h"
#include "fixtures/support/sandbox.h"
#include "shell/main_loop.h"
#include "shell/windows/notification_icon.h"
#include "shell/windows/session_window.h"

// The Windows desktop on a display (under wine: Xvfb). The default browser is a recording program: wine hands
// web addresses to the programs that its key Software\Wine\WineBrowser names.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

std::filesystem::path beside_this_program(const wchar_t* name) {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return std::filesystem::path(self).parent_path() / name;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

/// The recording browser (a script the build puts beside this program) as the browser of wine, for as long
/// as this lives; the lines that it records.
class RecordingBrowser {
 public:
  RecordingBrowser() {
    std::filesystem::remove(record_);
    using UnixName = char* (*)(const wchar_t*);
    const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (unix_name == nullptr) return;
    char* script = unix_name(beside_this_program(L"recording_browser.sh").c_str());
    if (script == nullptr) return;
    std::wstring browsers(script, script + std::strlen(script));
    ::HeapFree(::GetProcessHeap(), 0, script);
    is_set_ = ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", L"Browsers", REG_SZ,
                                browsers.c_str(),
                                static_cast<DWORD>((browsers.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  RecordingBrowser(const RecordingBrowser&) = delete;
  ~RecordingBrowser() {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", L"Browsers");
    std::filesystem::remove(record_);
  }

  [[nodiscard]] bool is_set() const { return is_set_; }

  /// Waits (bounded) until `count` addresses have arrived.
  [[nodiscard]] std::vector<std::string> addresses(size_t count) const {
    std::vector<std::string> lines;
    for (int round = 0; round < 400; ++round) {
      lines.clear();
      std::istringstream text(read_file(record_));
      for (std::string line; std::getline(text, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(25ms);
    }
    return lines;
  }

 private:
  const std::filesystem::path record_ = beside_this_program(L"recorded-browser.txt");
  bool is_set_ = false;
};

class WindowsDesktopOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display";
  }
};

TEST_F(WindowsDesktopOnADisplay, ThePageOpensInTheDefaultBrowserWithItsSecretAndAgainWhenShown) {
  const RecordingBrowser browser;
  ASSERT_TRUE(browser.is_set());
  WindowsDesktop desktop("Emberkeep");
  const std::string address = "http://127.0.0.1:21650/#token=Secret-Token_42";
  auto page = desktop.open_window({.origin = "http://127.0.0.1:21650", .browser_address = address});
  ASSERT_TRUE(page) << page.error();
  EXPECT_FALSE((*page)->is_own_window());
  (*page)->load_page();
  EXPECT_THAT(browser.addresses(1), ElementsAre(address));
  // A double click asks several times at once: one more tab.
  for (int asked = 0; asked < 3; ++asked) (*page)->show();
  EXPECT_THAT(browser.addresses(2), ElementsAre(address, address));
  std::this_thread::sleep_for(1600ms);
  (*page)->show();
  EXPECT_THAT(browser.addresses(3), ElementsAre(address, address, address));
}

TEST_F(WindowsDesktopOnADisplay, TheIconAppearsAndItsEntriesAndClicksReachTheHandlers) {
  MainLoop loop;
  WindowsDesktop desktop("Emberkeep");
  std::vector<std::string> chosen;
  std::vector<TrayIconEvent> clicks;
  auto tray = desktop.create_tray({
      .id = "emberkeep-test-tray",
      .content = {.title = "Emberkeep 예약 상태",
                  .entries = {{.id = "open", .text = "Emberkeep 열기"},
                              {},
                              {.id = "count", .text = "실행 중인 서버: 0개", .enabled = false},
                              {.id = "exit", .text = "Emberkeep 완전 종료"}},
                  .middle_click_entry = "open"},
      .icon_png = read_file(EMBERKEEP_TEST_ICON),
      .handlers = {.on_entry = [&](const std::string& id) { chosen.push_back(id); },
                   .on_icon = [&](TrayIconEvent event) { clicks.push_back(event); }},
  });
  ASSERT_TRUE(tray) << tray.error();
  EXPECT_TRUE((*tray)->is_reachable());

  const HWND window = ::FindWindowW(NotificationIcon::k_window_class, L"emberkeep-test-tray");
  ASSERT_NE(window, nullptr);
  for (const WPARAM entry : {1, 2, 3, 4, 9}) ::SendMessageW(window, WM_COMMAND, entry, 0);
  EXPECT_THAT(chosen, ElementsAre("open", "exit"));  // not the separator, the disabled line or none

  chosen.clear();
  for (const LPARAM mouse : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MBUTTONUP}) {
    ::SendMessageW(window, NotificationIcon::k_icon_message, 1, mouse);
  }
  EXPECT_THAT(clicks,
              ElementsAre(TrayIconEvent::LeftUp, TrayIconEvent::LeftDoubleClick, TrayIconEvent::MiddleUp));
  EXPECT_THAT(chosen, ElementsAre("open"));

  (*tray)->set_content({.title = "Emberkeep - 활성 예약 1개", .entries = {{.id = "only", .text = "하나"}}});
  ::SendMessageW(window, WM_COMMAND, 1, 0);
  EXPECT_THAT(chosen, ElementsAre("open", "only"));

  tray->reset();
  EXPECT_EQ(::FindWindowW(NotificationIcon::k_window_class, L"emberkeep-test-tray"), nullptr);
}

/// Waits (bounded) for a top-level window titled `title` on another thread, reads its text, and then posts it
/// `command`, as the user's click would.
class DialogAnswerer {
 public:
  DialogAnswerer(std::wstring title, WPARAM command)
      : thread_([this, title = std::move(title), command] {
          for (int round = 0; round < 400; ++round) {
            if (const HWND dialog = ::FindWindowW(nullptr, title.c_str())) {
              wchar_t text[512] = {};
              ::GetDlgItemTextW(dialog, 0xFFFF, text, 512);  // a message box's text
              shown_text_ = text;
              found_ = true;
              ::PostMessageW(dialog, WM_COMMAND, command, 0);
              return;
            }
            std::this_thread::sleep_for(25ms);
          }
        }) {}

  /// After the dialog has returned.
  [[nodiscard]] bool found() {
    thread_.join();
    return found_;
  }
  [[nodiscard]] const std::wstring& shown_text() const { return shown_text_; }

 private:
  bool found_ = false;
  std::wstring shown_text_;
  std::thread thread_;
};

TEST_F(WindowsDesktopOnADisplay, AnErrorIsShownInAMessageBoxAndTheFolderDialogCanBeCancelled) {
  WindowsDesktop desktop("Emberkeep 시험");
  {
    DialogAnswerer answerer(L"Emberkeep \xc2dc\xd5d8", IDOK);
    desktop.show_error("실행에 실패했습니다: 원인");
    ASSERT_TRUE(answerer.found());
    EXPECT_EQ(answerer.shown_text(),
              L"\xc2e4\xd589\xc5d0 \xc2e4\xd328\xd588\xc2b5\xb2c8\xb2e4: \xc6d0\xc778");
  }
  {
    DialogAnswerer answerer(L"\xc11c\xbc84 \xd3f4\xb354", IDCANCEL);  // "서버 폴더"
    const auto chosen = desktop.choose_folder("서버 폴더", std::nullopt);
    ASSERT_TRUE(answerer.found());
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(*chosen, std::nullopt);
  }
}

/// emberkeep.exe beside this program on `data_root`: in window mode, or headless with its output in
/// `headless_output`.
class RunningApplication {
 public:
  explicit RunningApplication(const std::filesystem::path& data_root,
                              const std::optional<std::filesystem::path>& headless_output = std::nullopt) {
    const std::filesystem::path program = beside_this_program(L"emberkeep.exe");
    wchar_t earlier_root[MAX_PATH + 1] = {};
    const bool had_root = ::GetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", earlier_root, MAX_PATH + 1) != 0;
    ::SetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", data_root.c_str());
    std::wstring command_line = L"\"" + program.native() + L"\" --port 0";
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    HANDLE output = nullptr;
    if (headless_output) {
      command_line += L" --headless";
      SECURITY_ATTRIBUTES inherited{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
      output = ::CreateFileW(headless_output->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherited, CREATE_ALWAYS, 0, nullptr);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = output;
      startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    is_started_ = ::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, output != nullptr,
                                   0, nullptr, nullptr, &startup, &process) != FALSE;
    if (output != nullptr) ::CloseHandle(output);
    ::SetEnvironmentVariableW(L"EMBERKEEP_DATA_ROOT", had_root ? earlier_root : nullptr);
    if (!is_started_) return;
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    process_id_ = process.dwProcessId;
  }
  RunningApplication(const RunningApplication&) = delete;
  ~RunningApplication() {
    if (process_ == nullptr) return;
    if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) ::TerminateProcess(process_, 1);
    ::CloseHandle(process_);
  }

  [[nodiscard]] bool is_started() const { return is_started_; }
  [[nodiscard]] DWORD process_id() const { return process_id_; }

  /// Its icon's window, once it is there (bounded wait).
  [[nodiscard]] HWND tray_window() const {
    for (int round = 0; round < 600; ++round) {
      if (const HWND window = ::FindWindowW(NotificationIcon::k_window_class, L"emberkeep-scheduler-tray")) {
        return window;
      }
      std::this_thread::sleep_for(50ms);
    }
    return nullptr;
  }

  /// Its exit code once it has ended within `limit`; none otherwise.
  [[nodiscard]] std::optional<DWORD> exit_code(std::chrono::milliseconds limit) const {
    if (::WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  bool is_started_ = false;
  HANDLE process_ = nullptr;
  DWORD process_id_ = 0;
};

/// The whole application's runs: emberkeep.exe beside this program, a fresh data root for them, removed
/// after the test, and the recording browser.
class WindowsApplicationOnADisplay : public WindowsDesktopOnADisplay {
 protected:
  void SetUp() override {
    WindowsDesktopOnADisplay::SetUp();
    if (IsSkipped()) return;
    if (!std::filesystem::exists(beside_this_program(L"emberkeep.exe"))) GTEST_SKIP() << "no emberkeep.exe";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  const RecordingBrowser browser;
  const std::filesystem::path root =
      beside_this_program(L"") / (L"desktop-test-root-" + std::to_wstring(::GetCurrentProcessId()));
};

// The whole application in window mode: its page opens in the default browser with the secret in the
// fragment, as a run without a window prints it; the icon's "Emberkeep 열기" opens it again, and its last
// entry ends the application.
TEST_F(WindowsApplicationOnADisplay, TheApplicationOpensItsPageAndItsIconOpensItAgainAndEndsIt) {
  ASSERT_TRUE(browser.is_set());
  const RunningApplication application(root);
  ASSERT_TRUE(application.is_started());

  const std::vector<std::string> opened = browser.addresses(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_THAT(opened[0], ::testing::MatchesRegex("http://127\\.0\\.0\\.1:\\d+/#token=\\w+"));

  const HWND tray = application.tray_window();
  ASSERT_NE(tray, nullptr);
  ::SendMessageW(tray, WM_COMMAND, 1, 0);  // "Emberkeep 열기", the menu's first entry
  EXPECT_THAT(browser.addresses(2), ElementsAre(opened[0], opened[0]));

  ::SendMessageW(tray, WM_COMMAND, 8, 0);  // "Emberkeep 완전 종료", its last
  EXPECT_EQ(application.exit_code(30s), 0u);
}

// A second start in window mode on the same data root is no error: the running instance opens its page once
// more and the second one ends at once with 0.
TEST_F(WindowsApplicationOnADisplay, ASecondStartOpensThePageOfTheRunningInstance) {
  ASSERT_TRUE(browser.is_set());
  const RunningApplication first(root);
  ASSERT_TRUE(first.is_started());
  const std::vector<std::string> opened = browser.addresses(1);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_NE(first.tray_window(), nullptr) << "it runs";

  const RunningApplication second(root);
  ASSERT_TRUE(second.is_started());
  EXPECT_EQ(second.exit_code(30s), 0u);
  EXPECT_THAT(browser.addresses(2), ElementsAre(opened[0], opened[0]))
      << "the first one's page, with its secret";
  EXPECT_EQ(first.exit_code(0ms), std::nullopt) << "the first one runs on";
}

// The session's end: the hidden window agrees to it, holds it with the reason while the application stops,
// and the application then ends by itself. What only a real Windows shows: that the system lists the
// reason and waits for it, and that no console event arrives instead.
TEST_F(WindowsApplicationOnADisplay, TheSessionWindowStopsTheApplicationAtTheSessionsEnd) {
  const RunningApplication application(root);
  ASSERT_TRUE(application.is_started());
  ASSERT_NE(application.tray_window(), nullptr);
  HWND session = nullptr;
  for (int round = 0; round < 200 && session == nullptr; ++round) {
    session = ::FindWindowW(SessionWindow::k_window_class, nullptr);
    if (session == nullptr) std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(::IsWindowVisible(session));
  EXPECT_EQ(::GetParent(session), nullptr) << "top-level, so that Windows asks it";

  EXPECT_EQ(::SendMessageW(session, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(application.exit_code(500ms), std::nullopt) << "agreeing alone ends nothing";
  ::SendMessageW(session, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(application.exit_code(30s), 0u);
}

// Without the session's end going ahead (another program refused it), nothing stops; a second start's
// request reaches only the window of its own instance name.
TEST_F(WindowsDesktopOnADisplay, ACancelledSessionEndStopsNothingAndTheAskedWindowOpensThePage) {
  int ended = 0;
  int opened = 0;
  auto session = SessionWindow::create(L"emberkeep-test-session",
                                       {.open_page = [&] { ++opened; }, .end_session = [&] { ++ended; }});
  ASSERT_TRUE(session) << session.error();
  const HWND window = static_cast<HWND>((*session)->handle());
  EXPECT_EQ(::SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  ::SendMessageW(window, WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(ended, 0);
  std::thread asker([] { EXPECT_TRUE(ask_to_open_page(L"emberkeep-test-session")); });
  for (int round = 0; round < 200 && opened == 0; ++round) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    std::this_thread::sleep_for(10ms);
  }
  asker.join();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(ask_to_open_page(L"emberkeep-no-such-session"));
}

// A run without a window has the session window too, but no page to open: a second start is not told that
// the page opened, and so goes on to say that the data root is taken.
TEST_F(WindowsDesktopOnADisplay, ASessionWindowWithoutAPageLeavesTheRequestForItUnanswered) {
  auto session = SessionWindow::create(L"emberkeep-test-pageless-session", {.end_session = [] {}});
  ASSERT_TRUE(session) << session.error();
  std::atomic<bool> is_done = false;
  std::atomic<bool> opened = true;
  std::thread asker([&] {
    opened = ask_to_open_page(L"emberkeep-test-pageless-session");
    is_done = true;
  });
  for (int round = 0; round < 700 && !is_done; ++round) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    std::this_thread::sleep_for(10ms);
  }
  asker.join();
  EXPECT_FALSE(opened);
}

/// The hidden session window of the process `process_id`, once it is there (bounded wait).
HWND session_window_of(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND found = nullptr;
  } search{.process_id = process_id};
  const auto visit = [](HWND window, LPARAM data) -> BOOL {
    auto* const wanted = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (owner != wanted->process_id || std::wstring_view(name) != SessionWindow::k_window_class) return TRUE;
    wanted->found = window;
    return FALSE;
  };
  for (int round = 0; round < 200 && search.found == nullptr; ++round) {
    ::EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) std::this_thread::sleep_for(50ms);
  }
  return search.found;
}

/// The rest of the first line of `file` that begins with `prefix`; none after 60 s.
std::optional<std::string> line_after(const std::filesystem::path& file, const std::string& prefix) {
  for (int round = 0; round < 1200; ++round) {
    const std::string text = read_file(file);
    if (const size_t at = text.find(prefix); at != std::string::npos) {
      const size_t end = text.find_first_of("\r\n", at);
      if (end != std::string::npos) return text.substr(at + prefix.size(), end - at - prefix.size());
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

/// Three fake servers on a data root of their own, each taking 3 s to save after "stop", and one run of
/// emberkeep.exe that starts them and is told that the user's session ends. Windows ends a program without a
/// visible window about 5 s after the end: every server must have had "stop" by then. What only a real
/// Windows shows: that the system waits while the reason is listed, and the time it gives.
class SessionEnd : public WindowsApplicationOnADisplay {
 protected:
  /// Starts every server through the bridge of the run that gave `address`, then ends the session.
  void stop_at_the_sessions_end(const RunningApplication& application, const std::string& address) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(address, parts, std::regex(R"(http://127\.0\.0\.1:(\d+)/#token=(\w+))")))
        << address;
    httplib::Client bridge("127.0.0.1", std::stoi(parts[1]));
    bridge.set_read_timeout(30s);
    for (const ServerInstance& server : servers) {
      const auto started = bridge.Post("/ipc/start_server", {{"X-Emberkeep-Token", parts[2].str()}},
                                       R"({"serverId":")" + server.id + R"("})", "application/json");
      ASSERT_TRUE(started && started->status == 200) << (started ? started->body : "no answer");
      ASSERT_TRUE(wait_for_console(server)) << server.id;
    }
    const HWND session = session_window_of(application.process_id());
    ASSERT_NE(session, nullptr);

    using std::chrono::steady_clock;
    const auto begin = steady_clock::now();
    std::vector<std::optional<steady_clock::duration>> asked(servers.size());
    std::atomic<bool> is_over = false;
    std::thread watcher([&] {
      for (int round = 0; round < 4000 && !is_over; ++round) {
        for (size_t index = 0; index < servers.size(); ++index) {
          if (!asked[index] && received_input(servers[index]) == "stop\n")
            asked[index] = steady_clock::now() - begin;
        }
        std::this_thread::sleep_for(10ms);
      }
    });
    EXPECT_EQ(::SendMessageW(session, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(session, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30'000, &answer);
    const auto ended = steady_clock::now() - begin;
    is_over = true;
    watcher.join();

    for (size_t index = 0; index < servers.size(); ++index) {
      SCOPED_TRACE(servers[index].id);
      ASSERT_TRUE(asked[index].has_value()) << "never asked to stop";
      EXPECT_LT(*asked[index], 1s) << "asked within the first second";
      EXPECT_FALSE(is_fake_server_alive(servers[index]));
      EXPECT_EQ(must(find_server(servers[index].id)).status, "stopped");
    }
    EXPECT_LT(ended, 5s) << "about 4 s: three stops of 3 s, side by side";
    EXPECT_EQ(application.exit_code(30s), 0u);
  }

  Sandbox sandbox;
  const std::vector<ServerInstance> servers = {add_fake_server(sandbox, "alpha", "stop-delay-ms=3000"),
                                               add_fake_server(sandbox, "beta", "stop-delay-ms=3000"),
                                               add_fake_server(sandbox, "gamma", "stop-delay-ms=3000")};
};

TEST_F(SessionEnd, InWindowModeEveryServerIsAskedToStopAtOnce) {
  ASSERT_TRUE(browser.is_set());
  const RunningApplication application(sandbox.root());
  ASSERT_TRUE(application.is_started());
  const std::vector<std::string> opened = browser.addresses(1);
  ASSERT_EQ(opened.size(), 1u);
  stop_at_the_sessions_end(application, opened[0]);
}

// Without a window the run has the same hidden session window: a console program that has loaded user32
// gets no console event at the session's end.
TEST_F(SessionEnd, WithoutAWindowEveryServerIsAskedToStopAtOnceToo) {
  const std::filesystem::path output = sandbox.root().parent_path() / "headless-output.txt";
  const RunningApplication application(sandbox.root(), output);
  ASSERT_TRUE(application.is_started());
  const std::optional<std::string> address = line_after(output, "Emberkeep UI: ");
  ASSERT_TRUE(address) << read_file(output);
  stop_at_the_sessions_end(application, *address);
}

}  // namespace
}  // namespace emberkeep::test
