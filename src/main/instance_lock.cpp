#include "main/instance_lock.h"

#include <string>
#include <string_view>

#include "commands/storage/data_root.h"
#include "platform/own_process.h"

namespace emberkeep {
namespace {

/// Enough for a predecessor that is still ending; it normally gives the lock up before the new run begins.
constexpr std::chrono::seconds k_restart_patience{15};

}  // namespace

Result<InstanceLock> lock_data_root(bool with_desktop) {
  const bool is_restart = take_restart_mark();
  EK_TRY_ASSIGN(const Path root, data_root());
  EK_TRY(create_folders(root));
  auto lock = InstanceLock::try_lock(root, is_restart ? k_restart_patience : std::chrono::seconds(0));
  if (!lock) {
    // A run without a desktop has no window to point to; the first such run printed its page's address.
    const std::string_view use =
        with_desktop ? "실행 중인 창을 사용하세요."
                     : "먼저 실행한 Emberkeep이 \"Emberkeep UI:\" 줄에 출력한 주소의 페이지를 사용하세요.";
    return fail("같은 데이터 폴더를 쓰는 Emberkeep이 이미 실행 중입니다. " + std::string(use) + " (" +
                root.string() + ")");
  }
  return std::move(*lock);
}

}  // namespace emberkeep
