/*
 * Puts the embedded map plugin jar into a server's plugins folder and clears away its other
 * copies. install_dynmap_plugin claims the server, checks the core, backs up, writes and only then
 * deletes, and the first failing step ends it. A failed backup therefore leaves every jar as it
 * was.
 */
#include "commands/plugins/map_plugin_install.h"

#include "commands/models/cores.h"
#include "commands/models/server_change.h"
#include "commands/models/text.h"
#include "commands/plugins/embedded_map_plugin.h"
#include "commands/plugins/plugins_backup.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/registry.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr char k_refused_while_running[] = "서버 실행 중에는 Emberkeep 지도를 설치하거나 교체할 수 없습니다.";
constexpr char k_unsupported_core[] =
    "Emberkeep 지도 플러그인은 Paper, Purpur, Folia 계열 서버에서만 자동 설치합니다.";

}  // namespace

bool is_map_plugin_copy(std::string_view file_name) {
  // "EmberkeepMap-1.2.jar" matches and "EmberkeepMap.JAR" does not, the same as in
  // detect_map_plugin_among.
  return file_name.ends_with(".jar") && to_ascii_lower(file_name).find("emberkeepmap") != std::string::npos;
}

Result<> remove_old_map_plugin_jars(const Path& plugins_folder, std::string_view keep) {
  // Only a path that is neither there nor a link counts as missing; a link goes on to list_folder,
  // whose error is passed up.
  if (!path_exists(plugins_folder) && !is_link(plugins_folder)) return {};
  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(plugins_folder));
  for (const Path& entry : entries) {
    const std::string name = entry.filename().string();
    if (name == keep || !is_map_plugin_copy(name)) continue;
    EK_TRY(remove_file(entry));
  }
  return {};
}

Result<PluginFile> install_dynmap_plugin(AppState& state, const std::string& server_id) {
  // Not used again by name, but it must live to the end of the function so that all steps run
  // under the claim.
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server_id, k_refused_while_running, k_installing_map_plugin));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (!core_supports_plugins(server.core)) return fail(k_unsupported_core);

  const Path folder = path_from_utf8(server.path) / "plugins";
  EK_TRY(create_folders(folder));
  EK_TRY(backup_plugins_folder(path_from_utf8(server.path)));
  const std::span<const unsigned char> jar = embedded_map_plugin_jar();
  const Path target = folder / k_map_plugin_jar_name;
  // Written before the old copies go: if this fails, the server still has the map plugin it had.
  EK_TRY(write_jar_atomic(target, {reinterpret_cast<const char*>(jar.data()), jar.size()}));
  // The new jar matches is_map_plugin_copy itself and would be deleted too without the name to
  // keep.
  EK_TRY(remove_old_map_plugin_jars(folder, k_map_plugin_jar_name));
  EK_TRY_ASSIGN(const uint64_t size, read_file_size(target));
  PluginFile file = plugin_file(folder, k_map_plugin_jar_name, size);
  // Replaces the name derived from the file name with the one that read_dynmap_status reports for
  // this plugin.
  file.name = "EmberkeepMap";
  return file;
}

}  // namespace emberkeep
