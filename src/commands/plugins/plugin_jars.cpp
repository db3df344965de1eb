/*
 * Lists the jars in a server's plugins folder and adds or removes single ones. The three functions
 * that change something claim the server first and back the folder up before they touch a jar.
 * Each step returns on failure, so a refused name, an invalid jar or a failed backup leaves the
 * jars as they were. Both ways of adding end in written_plugin, which builds the returned record.
 */
#include "commands/plugins/plugin_jars.h"

#include <string_view>

#include "commands/core/jar_validation.h"
#include "commands/models/server_change.h"
#include "commands/models/text.h"
#include "commands/models/utf8.h"
#include "commands/plugins/plugins_backup.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/registry.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr char k_refused_while_adding[] = "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다.";
constexpr char k_refused_while_removing[] = "서버 실행 중에는 플러그인을 삭제할 수 없습니다.";

Path plugins_folder_of(const ServerInstance& server) {
  return path_from_utf8(server.path) / "plugins";
}

/// The record of a jar that was just put in place.
Result<PluginFile> written_plugin(const Path& folder, const std::string& file_name) {
  // The size is read from the file in its final place, so uploaded bytes and a copied file are
  // reported in the same way.
  EK_TRY_ASSIGN(const uint64_t size, read_file_size(folder / path_from_utf8(file_name)));
  return plugin_file(folder, file_name, size);
}

}  // namespace

Result<std::vector<PluginFile>> list_plugins(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path folder = plugins_folder_of(server);
  // A server that has no plugins folder yet gets one here and gives an empty list instead of a
  // listing error.
  EK_TRY(create_folders(folder));
  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(folder));

  std::vector<PluginFile> plugins;
  for (const Path& entry : entries) {
    const std::string name = entry.filename().string();
    // The record's name is handled as UTF-8, so other names are left out. The extension counts in
    // any case: "Foo.JAR" is listed here, although the map plugin detection passes over it.
    if (!is_valid_utf8(name) || to_ascii_lower(entry.extension().string()) != ".jar") continue;
    // A size that cannot be read becomes 0, so one such file does not fail the whole list.
    plugins.push_back(plugin_file(folder, name, file_size_bytes(entry).value_or(0)));
  }
  return plugins;
}

Result<PluginFile> add_plugin_file(AppState& state, const std::string& server_id,
                                   const std::string& file_name, const std::vector<uint8_t>& bytes) {
  // Held until the function returns, so the checks, the backup and the write all run under one
  // claim.
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server_id, k_refused_while_adding, k_changing_plugins));
  // The path below is built from the name this returns, not from the argument.
  EK_TRY_ASSIGN(const std::string name, require_jar_file_name(file_name));
  // A view of the caller's bytes without a copy; the same view is checked and then written.
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EK_TRY(validate_jar_bytes(content));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path folder = plugins_folder_of(server);
  EK_TRY(create_folders(folder));
  EK_TRY(backup_plugins_folder(path_from_utf8(server.path)));
  EK_TRY(write_jar_atomic(folder / path_from_utf8(name), content));
  return written_plugin(folder, name);
}

Result<PluginFile> add_plugin_from_path(AppState& state, const std::string& server_id,
                                        const std::string& jar_path) {
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server_id, k_refused_while_adding, k_changing_plugins));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path folder = plugins_folder_of(server);
  EK_TRY(create_folders(folder));
  const Path source = path_from_utf8(jar_path);
  // Checked before the backup, so a file that is no valid jar does not cost a copy of the folder.
  EK_TRY(validate_jar_file(source));
  EK_TRY(backup_plugins_folder(path_from_utf8(server.path)));
  const std::string source_name = source.filename().string();
  // Only the last part of the source path names the new jar: "downloads/Foo.jar" becomes "Foo.jar"
  // in the plugins folder. It has to be UTF-8 because path_from_utf8 turns it back into a path
  // below.
  if (source_name.empty() || !is_valid_utf8(source_name)) return fail("파일 이름을 읽지 못했습니다.");
  EK_TRY_ASSIGN(const std::string name, require_jar_file_name(source_name));
  // The source is copied, not moved, and a jar of the same name in the folder is replaced.
  EK_TRY(copy_jar_atomic(source, folder / path_from_utf8(name)));
  return written_plugin(folder, name);
}

Result<bool> remove_plugin(AppState& state, const std::string& server_id, const std::string& file_name) {
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server_id, k_refused_while_removing, k_changing_plugins));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  EK_TRY_ASSIGN(const std::string name, require_jar_file_name(file_name));
  EK_TRY(backup_plugins_folder(path_from_utf8(server.path)));
  const Path jar = plugins_folder_of(server) / path_from_utf8(name);
  // A jar that is already gone counts as removed, so repeating the command succeeds. The backup
  // has been made by then in either case.
  if (!path_exists(jar)) return true;
  EK_TRY(remove_file(jar));
  return true;
}

}  // namespace emberkeep
