/*
 * Puts a downloaded jar in place by renaming, with the old jar set aside until the new one has
 * arrived.
 */
#include "commands/core/jar_swap.h"

#include <tuple>

namespace emberkeep {

Result<> install_downloaded_jar(AppState& state, const std::string& server_id, const Path& temporary,
                                const Path& target) {
  // The lock is held until the function returns, so the table cannot change between the check and
  // the renames.
  EK_TRY_ASSIGN(const auto running_servers, state.running_servers.lock_unless_poisoned());
  if (running_servers->contains(server_id)) {
    std::ignore = remove_file(temporary);
    return fail(k_started_during_download);
  }

  const Path previous = Path(target).replace_extension("emberkeep-previous");
  // Without this, a leftover from an earlier swap could be put back as the target when the move
  // below fails.
  EK_TRY(remove_file(previous));
  if (path_exists(target)) EK_TRY(rename_path(target, previous));
  if (const auto moved = rename_path(temporary, target); !moved) {
    if (path_exists(previous)) std::ignore = rename_path(previous, target);
    std::ignore = remove_file(temporary);
    return fail("다운로드한 JAR 적용에 실패했습니다: " + moved.error());
  }
  return remove_file(previous);
}

}  // namespace emberkeep
