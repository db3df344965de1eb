#include "platform/open_with_default.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

#include "platform/os_error.h"

namespace emberkeep {
namespace {

/// On some desktops the opener stays until the application ends, so only an early exit is waited for.
constexpr std::chrono::milliseconds k_early_exit_wait{700};

/// Starts xdg-open in a session of its own, sharing no descriptor and no signal setting with this process.
Result<pid_t> spawn_opener(std::string target) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = "xdg-open";
  char* const arguments[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    return fail("xdg-open을 실행하지 못했습니다: " + os_error_text({error, std::generic_category()}));
  }
  return pid;
}

Result<> open_with_default(const std::string& target) {
  EK_TRY_ASSIGN(const pid_t pid, spawn_opener(target));

  std::packaged_task<int()> reap([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  });
  auto exit_code = reap.get_future();
  std::thread(std::move(reap)).detach();

  if (exit_code.wait_for(k_early_exit_wait) == std::future_status::ready) {
    if (const int code = exit_code.get(); code != 0) {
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
  return open_with_default(absolute.string());
}

Result<> open_url_with_default(const std::string& url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return fail("웹 주소가 아니어서 열 수 없습니다: " + url);
  }
  return open_with_default(url);
}

}  // namespace emberkeep
