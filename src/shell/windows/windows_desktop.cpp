/*
 * Opens the page in the default browser and supplies the tray icon, message boxes and folder
 * dialog around it. `open_window` pairs a `BrowserPage` with a hidden session window, whose
 * callbacks show the page again and pass on the session's end; the page owns that window. The
 * constructor starts COM on its thread for `choose_folder`, so both belong on the same thread, as
 * does the destructor that ends COM. Launching the browser happens on a detached thread.
 */
#include "shell/windows/windows_desktop.h"

#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

#include <thread>
#include <utility>

#include "platform/open_with_default.h"
#include "platform/windows/wide_text.h"
#include "shell/windows/notification_icon.h"

namespace emberkeep {
namespace {

/// Releases a COM interface.
template <typename Interface>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface** out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

std::string com_failure(const char* step, HRESULT result) {
  return std::string("폴더 선택 창을 열지 못했습니다 (") + step + ", 0x" + [result] {
    char digits[9] = {};
    for (int index = 7; index >= 0; --index) {
      // Index 7 takes the lowest four bits and index 0 the highest: 0x80040154 gives "80040154".
      // All eight digits are written, and the ninth character stays the terminator.
      digits[index] = "0123456789ABCDEF"[(static_cast<unsigned long>(result) >> ((7 - index) * 4)) & 15];
    }
    return std::string(digits);
  }() + ").";
}

/// UTF-16 for the system; bytes that are not UTF-8 become U+FFFD.
std::wstring wide(const std::string& text) {
  return windows::path_from_utf8(text).native();
}

void show_message(const std::string& title, const std::string& text, UINT style) {
  ::MessageBoxW(nullptr, wide(text).c_str(), wide(title).c_str(), style | MB_SETFOREGROUND);
}

}  // namespace

WindowsDesktop::WindowsDesktop(std::string application_name, std::function<std::wstring()> instance_name)
    : application_name_(std::move(application_name)), instance_name_(std::move(instance_name)) {
  const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // S_FALSE, for a thread where COM already runs, also counts as success and needs its own
  // CoUninitialize; a failed start must not be matched by one.
  owns_com_ = SUCCEEDED(started);
}

WindowsDesktop::~WindowsDesktop() {
  if (owns_com_) ::CoUninitialize();
}

Result<std::unique_ptr<MainWindow>> WindowsDesktop::open_window(WindowSetup setup) {
  auto page = std::make_unique<BrowserPage>(std::move(setup.browser_address), application_name_);
  if (instance_name_) {
    // The callback's bare pointer holds because the page owns the session window, and `session_`,
    // its last member, is destroyed first.
    EK_TRY_ASSIGN(auto session, SessionWindow::create(instance_name_(), {
                                                          .open_page = [page = page.get()] { page->show(); },
                                                          .end_session = std::move(setup.on_session_end),
                                                      }));
    page->keep(std::move(session));
  }
  return page;
}

Result<std::unique_ptr<TrayIcon>> WindowsDesktop::create_tray(TraySetup setup) {
  EK_TRY_ASSIGN(auto icon, NotificationIcon::create(std::move(setup)));
  return std::unique_ptr<TrayIcon>(std::move(icon));
}

void WindowsDesktop::show_error(const std::string& text) {
  show_message(application_name_, text, MB_OK | MB_ICONERROR);
}

Result<std::optional<Path>> WindowsDesktop::choose_folder(const std::string& title,
                                                          const std::optional<Path>& start) {
  Com<IFileOpenDialog> dialog;
  HRESULT result =
      ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out()));
  if (FAILED(result)) return fail(com_failure("CoCreateInstance", result));
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // FOS_FORCEFILESYSTEM admits only items with a file system path, which SIGDN_FILESYSPATH below
  // needs.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
  dialog->SetTitle(wide(title).c_str());
  if (start) {
    Com<IShellItem> folder;
    // A start folder that cannot be resolved is passed over; the dialog then picks its own.
    if (SUCCEEDED(::SHCreateItemFromParsingName(start->c_str(), nullptr, IID_PPV_ARGS(folder.out())))) {
      dialog->SetFolder(folder.operator->());
    }
  }
  result = dialog->Show(nullptr);
  // Cancelling is also a failed HRESULT, so this test has to come before FAILED.
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  if (FAILED(result)) return fail(com_failure("Show", result));
  Com<IShellItem> chosen;
  result = dialog->GetResult(chosen.out());
  if (FAILED(result)) return fail(com_failure("GetResult", result));
  wchar_t* path = nullptr;
  result = chosen->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result)) return fail(com_failure("GetDisplayName", result));
  Path folder(path);
  ::CoTaskMemFree(path);
  return folder;
}

void WindowsDesktop::on_disconnected(std::function<void()> /*last_duty*/) {}

void BrowserPage::show() {
  const auto now = std::chrono::steady_clock::now();
  // A dropped request does not move the time: of requests at 0, 800 and 1600 ms, the first and
  // third open a tab. `load_page` called directly neither checks nor sets it.
  if (last_shown_ && now - *last_shown_ < k_same_request) return;
  last_shown_ = now;
  load_page();
}

// The browser may take a moment to start (the opener waits to see whether it gives up at once), so that
// happens beside the main thread.
void BrowserPage::load_page() {
  // The thread may outlive the page, so it captures copies and not `this`; its message box holds
  // up no other thread.
  std::thread([address = address_, name = application_name_] {
    const Result<> opened = open_url_with_default(address);
    if (!opened) {
      show_message(name,
                   "기본 브라우저로 Emberkeep 화면을 열지 못했습니다: " + opened.error() +
                       "\n\n브라우저에서 다음 주소를 여세요:\n" + address,
                   MB_OK | MB_ICONWARNING);
    }
  }).detach();
}

}  // namespace emberkeep
