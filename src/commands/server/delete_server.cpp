#include "commands/server/delete_server.h"

#include <array>

#include "commands/models/server_change.h"
#include "commands/storage/data_root.h"
#include "commands/storage/registry.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/path_relations.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr std::array k_server_markers{"server.properties", "eula.txt", "server.jar", "start.bat",
                                      "run.bat",           "world",    "mods",       "plugins"};

/// Whether deleting the canonical `folder` would take `path` with it, or a link on the way to `path`.
bool holds(const Path& folder, const Path& path) {
  for (Path step = path; step.has_relative_path(); step = step.parent_path()) {
    if (is_at_or_below(step, folder)) return true;
  }
  return false;
}

Result<> check_not_too_wide(const Path& folder) {
  EK_TRY_ASSIGN(const Path root, data_root());
  EK_TRY_ASSIGN(const Path servers, servers_dir());
  if (!folder.has_relative_path() || holds(folder, root) || holds(folder, servers) ||
      holds(folder, home_folder().value_or(Path()))) {
    return fail("너무 큰 상위 폴더는 전체 삭제할 수 없습니다.");
  }
  return {};
}

Result<> check_holds_no_other_server(const Path& folder, const std::string& server_id) {
  EK_TRY_ASSIGN(const auto servers, load_servers());
  for (const ServerInstance& other : servers) {
    if (other.id != server_id && holds(folder, path_from_utf8(other.path))) {
      return fail("등록된 다른 서버가 들어 있는 폴더는 전체 삭제할 수 없습니다: " + other.name);
    }
  }
  return {};
}

/// "link/" and "link/." name the link too.
bool names_a_link(const Path& path) {
  const Path normal = path.lexically_normal();
  return is_link(normal.has_filename() ? normal : normal.parent_path());
}

/// A file or folder that shows `folder` to be a server's.
Result<Path> find_marker(const Path& folder) {
  for (const char* marker : k_server_markers) {
    if (path_exists(folder / marker)) return folder / marker;
  }
  return fail("Minecraft 서버 폴더로 확인되지 않아 전체 삭제를 중단했습니다.");
}

/// The marker goes last, so that what a failure leaves is still recognised as a server folder.
Result<> remove_folder(const Path& folder, const Path& marker) {
  EK_TRY_ASSIGN(const auto entries, list_folder(folder));
  for (const Path& entry : entries) {
    if (entry != marker) EK_TRY(remove_tree(entry));
  }
  return remove_tree(folder);
}

Result<> delete_server_folder(const ServerInstance& server) {
  const Path recorded = path_from_utf8(server.path);
  if (!path_exists(recorded)) return {};
  EK_TRY_ASSIGN(const Path folder, canonical_path(recorded));
  EK_TRY(check_not_too_wide(folder));
  if (!is_folder(folder) || names_a_link(recorded)) {
    return fail("서버 폴더가 아니어서 전체 삭제를 중단했습니다.");
  }
  EK_TRY(check_holds_no_other_server(folder, server.id));
  EK_TRY_ASSIGN(const Path marker, find_marker(folder));

  // Stored first: a half-deleted server never looks sound, and a registry that cannot be written costs no
  // file.
  EK_TRY(store_server_status(server.id, "error"));
  if (const auto removed = remove_folder(folder, marker); !removed) {
    return fail("서버 폴더 전체 삭제에 실패했습니다: " + removed.error());
  }
  return {};
}

/// The mark of a stopped server, held for the whole deletion: no start and no change of its files comes in
/// meanwhile, and none that runs is undercut. A poisoned table is used as it stands.
Result<ServerChangeClaim> claim_stopped_server(AppState& state, const std::string& server_id) {
  const auto table = state.running_servers.lock();
  if (table->contains(server_id)) {
    return fail("서버 실행 중에는 목록에서 제거할 수 없습니다. 먼저 서버를 종료해 주세요.");
  }
  return claim_server(state, server_id, k_deleting_server);
}

}  // namespace

Result<> delete_server(AppState& state, const std::string& server_id, std::optional<bool> delete_files) {
  EK_TRY_ASSIGN(const ServerChangeClaim claim, claim_stopped_server(state, server_id));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (server.status != "stopped" && server.status != "error") {
    return fail("정지된 서버만 목록에서 제거할 수 있습니다.");
  }
  if (delete_files.value_or(false)) EK_TRY(delete_server_folder(server));
  EK_TRY(remove_server(server_id));
  return {};
}

}  // namespace emberkeep
