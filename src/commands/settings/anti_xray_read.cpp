/*
 * Reads a server's anti-xray settings from its Paper files, or opens the main one. Both entry
 * points look up the server, turn away other cores and settle the layout before they touch a file.
 * Reading starts from the defaults, lays the main section over them and then takes the Nether's
 * switch from its own file or section. Before a YAML file is looked for, its previous copy is
 * restored if need be.
 */
#include "commands/settings/anti_xray_read.h"

#include "commands/settings/anti_xray_files.h"
#include "commands/settings/anti_xray_settings.h"
#include "commands/settings/yaml_document.h"
#include "commands/settings/yaml_values.h"
#include "commands/storage/registry.h"
#include "platform/open_with_default.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// The "enabled" of a section, when it is a boolean.
Result<std::optional<bool>> section_enabled(const Path& file, const std::vector<std::string>& keys) {
  // Must come before the existence check, or a file left only as its previous copy would count as
  // missing.
  EK_TRY(restore_yaml_previous_copy(file));
  if (!path_exists(file)) return std::nullopt;
  EK_TRY_ASSIGN(const YamlDocument document, read_yaml_document(file));
  const std::optional<YAML::Node> section = yaml_mapping_at(document.root, keys);
  // A missing file, section or boolean gives an empty result instead of an error, which leaves the
  // choice of a default to the caller.
  return section ? yaml_get_bool(*section, "enabled") : std::nullopt;
}

/// The main file's path below the server folder, with this system's separators; the full path elsewhere.
std::string shown_path(const Path& file, const Path& server_folder) {
  const Path relative = file.lexically_relative(server_folder);
  // The relative path is empty when the two have no common root, and starts with ".." when the
  // file lies outside the folder. Otherwise Windows shows, for example,
  // config\paper-world-defaults.yml.
  if (relative.empty() || *relative.begin() == "..") return file.string();
  return Path(relative).make_preferred().string();
}

}  // namespace

Result<AntiXrayStatus> read_anti_xray_config(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (!is_paper_family(server.core)) {
    // Another core is a successful answer, not a failure, so the caller still gets a complete
    // configuration along with the message.
    return AntiXrayStatus{
        .supported = false,
        .layout = "unsupported",
        .config = default_anti_xray_config(),
        .message = server.core_display_name + " 코어는 Paper 내장 안티 엑스레이 자동 설정 대상이 아닙니다."};
  }
  const Path folder = path_from_utf8(server.path);
  const AntiXrayLayout layout = detect_anti_xray_layout(folder, server.minecraft_version);
  const Path main_file = main_config_path(folder, layout);

  AntiXrayConfig config = default_anti_xray_config();
  EK_TRY(restore_yaml_previous_copy(main_file));
  const bool exists = path_exists(main_file);
  if (exists) {
    EK_TRY_ASSIGN(const YamlDocument document, read_yaml_document(main_file));
    if (const auto section = yaml_mapping_at(document.root, main_section_keys(layout))) {
      config = anti_xray_from_section(config, *section);
    }
  }

  EK_TRY_ASSIGN(const std::string world, read_level_name(folder));
  std::optional<bool> nether_enabled;
  // The modern Nether file is read even when the main file is missing. The legacy section lies
  // inside paper.yml, so without that file there is nothing to read.
  if (layout == AntiXrayLayout::modern) {
    const Path nether_file = per_world_config_paths(folder, world, server.minecraft_version).first;
    EK_TRY_ASSIGN(nether_enabled, section_enabled(nether_file, nether_section_keys(layout, world)));
  } else if (exists) {
    EK_TRY_ASSIGN(nether_enabled, section_enabled(main_file, nether_section_keys(layout, world)));
  }
  // Without a switch for the Nether, the answer depends on the main file: if it exists, the Nether
  // counts as unprotected; if it does not, as protected, as a suggestion for the first save.
  config.protect_nether = nether_enabled.value_or(!exists);

  return AntiXrayStatus{
      .supported = true,
      .layout = std::string(layout_name(layout)),
      .config_path = main_file.string(),
      .exists = exists,
      .supports_engine_mode3 = supports_engine_mode_3(server.minecraft_version) || config.engine_mode == 3,
      .config = config,
      .message = exists ? shown_path(main_file, folder) + " 설정에서 안티 엑스레이 값을 불러왔습니다."
                        : "아직 Paper 설정 파일이 없습니다. 저장하면 안전한 기본 설정 파일을 만듭니다."};
}

Result<> open_anti_xray_config(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (!is_paper_family(server.core))
    return fail("현재 서버 코어에는 Paper 안티 엑스레이 설정 파일이 없습니다.");
  const Path folder = path_from_utf8(server.path);
  const Path main_file = main_config_path(folder, detect_anti_xray_layout(folder, server.minecraft_version));
  EK_TRY(restore_yaml_previous_copy(main_file));
  if (path_exists(main_file)) return open_path_with_default(main_file);

  const Path config_folder = main_file.parent_path();
  if (config_folder.empty()) return fail("설정 폴더를 확인할 수 없습니다.");
  // Created first, so that there is a folder to open before the first save.
  EK_TRY(create_folders(config_folder));
  return open_path_with_default(config_folder);
}

}  // namespace emberkeep
