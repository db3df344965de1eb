#include "commands/core/core_replacement.h"

#include <optional>
#include <thread>
#include <tuple>

#include "commands/core/core_install.h"
#include "commands/core/jar_source.h"
#include "commands/core/jar_swap.h"
#include "commands/core/managed_core_metadata.h"
#include "commands/core/server_jar.h"
#include "commands/models/server_change.h"
#include "commands/storage/core_metadata_file.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

/// A server without core.json is not managed either.
Result<> ensure_auto_managed_core(const std::string& core, const std::optional<CoreMetadata>& metadata) {
  if (metadata && metadata->managed_by_emberkeep && metadata->core == core && has_download_service(core)) {
    return {};
  }
  return fail("이 코어는 Emberkeep 자동 관리 대상이 아니므로 업데이트할 수 없습니다.");
}

/// A failed attempt that has put server.jar back deletes the copy it saved: that copy would otherwise be
/// the newest one, and a rollback would put back the very jar the server already has.
void drop_copy_of_current_jar(const Path& saved_jar, const ServerInstance& server) {
  if (has_same_content(saved_jar, server_jar_path(server))) std::ignore = remove_file(saved_jar);
}

/// The build in core.json belongs to the jar that a rollback replaces; afterwards it is unknown, so that the
/// update check offers the newest build again. A server without a readable core.json has nothing to forget.
Result<> forget_installed_build(const ServerInstance& server) {
  auto metadata = read_managed_core_metadata(server);
  if (!metadata || !*metadata || (*metadata)->build.is_null()) return {};
  (*metadata)->build = nullptr;
  return write_core_metadata(server, **metadata);
}

}  // namespace

constexpr char k_running_refusal[] = "서버 실행 중에는 server.jar를 교체할 수 없습니다.";

Result<> ensure_server_not_running(AppState& state, const std::string& server_id) {
  EK_TRY_ASSIGN(const auto running_servers, state.running_servers.lock_unless_poisoned());
  if (running_servers->contains(server_id)) return fail(k_running_refusal);
  return {};
}

Result<> download_core_with_rollback(const AppHandle& app, const ServerInstance& server,
                                     const ServerChange& change) {
  // Two replacements of one jar would share the temporary file. The second is refused instead of kept
  // waiting, because a rollback runs on the main thread.
  EK_TRY_ASSIGN(const auto claim, claim_server_for_change(app.state(), server.id, k_running_refusal, change));
  // The copy of the current jar is taken first; it goes to the disk while the new jar downloads, and is whole
  // before the new jar replaces the old one.
  EK_TRY_ASSIGN(const auto copy_on_its_way, begin_server_jar_backup(server));
  std::optional<Result<Path>> saved;
  std::jthread finishing([&] {
    if (copy_on_its_way) saved = finish_stamped_copy(*copy_on_its_way);
  });
  const auto wait_for_copy = [&]() -> Result<> {
    if (finishing.joinable()) finishing.join();
    if (saved && !*saved) return fail(saved->error());
    return {};
  };

  const auto installed = install_core_jar(app, server, wait_for_copy);
  EK_TRY(wait_for_copy());
  const std::optional<Path> saved_jar = saved ? std::optional(**saved) : std::nullopt;
  if (installed || !saved_jar || installed.error().starts_with(k_started_during_download)) return installed;

  if (const auto restored = copy_over_server_jar(*saved_jar, server); !restored) {
    return fail("코어 다운로드 실패 후 이전 JAR 복원에도 실패했습니다: " + installed.error() + " / " +
                restored.error());
  }
  drop_copy_of_current_jar(*saved_jar, server);
  return fail("코어 다운로드 실패로 이전 JAR를 복원했습니다: " + installed.error());
}

Result<> download_core(const AppHandle& app, const std::string& server_id) {
  EK_TRY(ensure_server_not_running(app.state(), server_id));
  EK_TRY_ASSIGN(const auto server, find_server(server_id));
  return download_core_with_rollback(app, server, k_downloading_core);
}

Result<> update_core(const AppHandle& app, const std::string& server_id) {
  EK_TRY(ensure_server_not_running(app.state(), server_id));
  EK_TRY_ASSIGN(const auto server, find_server(server_id));
  EK_TRY_ASSIGN(const auto metadata, read_managed_core_metadata(server));
  EK_TRY(ensure_auto_managed_core(server.core, metadata));
  return download_core_with_rollback(app, server, k_updating_core);
}

Result<> rollback_core(AppState& state, const std::string& server_id) {
  EK_TRY(ensure_server_not_running(state, server_id));
  EK_TRY_ASSIGN(const auto server, find_server(server_id));
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server.id, k_running_refusal, k_rolling_back_core));
  const auto saved_jar = newest_valid_jar_backup(server);
  if (!saved_jar) return fail("백업된 server.jar가 없습니다.");
  EK_TRY(forget_installed_build(server));
  return copy_over_server_jar(*saved_jar, server);
}

}  // namespace emberkeep
