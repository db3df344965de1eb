#include "shell/windows/windows_desktop.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/main_loop.h"
#include "shell/windows/notification_icon.h"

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
  (*page)->show();
  EXPECT_THAT(browser.addresses(2), ElementsAre(address, address));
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

}  // namespace
}  // namespace emberkeep::test
