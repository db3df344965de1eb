#include "platform/open_with_default.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "platform/os_error.h"
#include "platform/windows/handle.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"

namespace emberkeep {
namespace {

/// Some applications stay until they are closed, so only an early exit is waited for.
constexpr DWORD k_early_exit_wait_ms = 700;

/// The shell may reach its handlers through COM, which needs the calling thread initialised; a thread that
/// already is keeps its own model.
class ComForThisThread {
 public:
  ComForThisThread()
      : initialised_(
            SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;
  ~ComForThisThread() {
    if (initialised_) ::CoUninitialize();
  }

 private:
  bool initialised_;
};

Result<> open_with_default(const std::wstring& target) {
  const ComForThisThread com;
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof(request);
  request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  request.lpFile = target.c_str();
  request.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&request)) {
    return fail("기본 프로그램을 실행하지 못했습니다: " + windows::last_windows_error_text());
  }
  // Handed to a running application (or through DDE) there is no process to watch.
  if (request.hProcess == nullptr) return {};
  const windows::Handle application(request.hProcess);
  if (::WaitForSingleObject(application.get(), k_early_exit_wait_ms) != WAIT_OBJECT_0) return {};
  DWORD code = 0;
  if (::GetExitCodeProcess(application.get(), &code) && code != 0) {
    return fail("기본 프로그램을 실행하지 못했습니다. (종료 코드 " + std::to_string(code) + ")");
  }
  return {};
}

}  // namespace

Result<> open_path_with_default(const std::filesystem::path& path) {
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return fail(windows::last_windows_error_text());
  }
  // An absolute path can be taken neither for an option nor for an address.
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  if (error) return fail(os_error_text(error));
  return open_with_default(absolute.make_preferred().native());
}

Result<> open_url_with_default(const std::string& url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return fail("웹 주소가 아니어서 열 수 없습니다: " + url);
  }
  const auto wide = windows::utf16_of(url);
  if (!wide) return fail("웹 주소가 UTF-8이 아니어서 열 수 없습니다.");
  return open_with_default(*wide);
}

}  // namespace emberkeep
