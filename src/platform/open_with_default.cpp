#include "platform/open_with_default.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string_view>
#include <thread>

#include "platform/os_error.h"
#include "platform/posix_launch.h"

namespace emberkeep {
namespace {

/// On some desktops the opener stays until the application ends, so only an early exit is waited for.
constexpr std::chrono::milliseconds k_early_exit_wait{700};

/// `what` names the target with its object particle, as "폴더를".
Result<> open_with_default(const std::string& target, std::string_view what) {
  const auto opener = start_session_leader({.program = "xdg-open", .arguments = {target}});
  if (!opener) return fail("xdg-open을 실행하지 못했습니다: " + opener.error());

  std::packaged_task<int()> reap([pid = *opener] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  });
  auto exit_code = reap.get_future();
  std::thread(std::move(reap)).detach();

  if (exit_code.wait_for(k_early_exit_wait) == std::future_status::ready) {
    const int code = exit_code.get();
    // xdg-open's code for "no program found", as on a machine without a desktop.
    if (code == 3) return fail(std::string(what) + " 열 프로그램을 찾지 못했습니다: " + target);
    if (code != 0) {
      return fail("기본 프로그램을 실행하지 못했습니다. (xdg-open 종료 코드 " + std::to_string(code) + ")");
    }
  }
  return {};
}

}  // namespace

Result<> open_path_with_default(const std::filesystem::path& path) {
  if (access(path.c_str(), F_OK) != 0) return fail(last_os_error_text());
  // An absolute path can be taken neither for an option nor for an address.
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  if (error) return fail(os_error_text(error));
  return open_with_default(absolute.string(),
                           std::filesystem::is_directory(absolute, error) ? "폴더를" : "파일을");
}

Result<> open_url_with_default(const std::string& url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return fail("웹 주소가 아니어서 열 수 없습니다: " + url);
  }
  return open_with_default(url, "웹 주소를");
}

}  // namespace emberkeep
