/*
 * Saves anti-xray settings into a server's Paper files. The received settings are normalized and
 * checked, the existing files are copied to a new backup folder, and only then is the first file
 * written. The legacy layout puts all sections into one file, the modern one spreads them over a
 * main file and two world files. At the end the settings are read back from disk, and that reading
 * is what the caller gets. Keep this order: a refused setting or a failed backup must leave the
 * configuration unwritten.
 */
#include "commands/settings/anti_xray_save.h"

#include <algorithm>
#include <filesystem>

#include "commands/settings/anti_xray_files.h"
#include "commands/settings/anti_xray_read.h"
#include "commands/settings/anti_xray_settings.h"
#include "commands/settings/yaml_document.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/os_error.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

// The label starts the copy's file name. It is needed because the Nether's and the End's files are
// both called paper-world.yml and go into the same folder. It is only a view, so the text behind
// it must outlive the candidate; the callers use literals.
struct BackupCandidate {
  std::string_view label;
  Path file;
};

bool contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::ranges::find(ids, id) != ids.end();
}

// Expects block lists that are already normalized, since the lookups below compare whole ids
// exactly. The first broken rule decides the message.
Result<> check_settings(const AntiXrayConfig& config, AntiXrayLayout layout, bool may_use_mode_3) {
  if (config.engine_mode < 1 || config.engine_mode > 3)
    return fail("엔진 모드는 1, 2 또는 3만 사용할 수 있습니다.");
  // The legacy layout refuses mode 3 even when `may_use_mode_3` is true.
  if (config.engine_mode == 3 && (layout == AntiXrayLayout::legacy || !may_use_mode_3)) {
    return fail("이 Minecraft 버전에서는 엔진 모드 3을 보장할 수 없습니다. 모드 1 또는 2를 선택하세요.");
  }
  // 16, 32 and so on up to 320 pass; 100 fails, because it leaves 4 when divided by 16.
  if (config.max_block_height < 16 || config.max_block_height > 320 || config.max_block_height % 16 != 0) {
    return fail("적용 최고 높이는 16부터 320 사이의 16단위 값이어야 합니다.");
  }
  if (config.update_radius != 1 && config.update_radius != 2) {
    return fail("블록 갱신 반경은 운영용 값인 1 또는 2만 사용할 수 있습니다.");
  }
  EK_TRY(validate_block_ids("숨길 블록", config.hidden_blocks));
  EK_TRY(validate_block_ids("대체 대상 블록", config.replacement_blocks));
  // Empty lists are refused only while protection is on, so it can be switched off without filling
  // them in.
  if (config.enabled && config.hidden_blocks.empty()) {
    return fail("안티 엑스레이를 켜려면 숨길 블록을 하나 이상 입력하세요.");
  }
  const bool replaces = config.engine_mode == 2 || config.engine_mode == 3;
  if (config.enabled && replaces && config.replacement_blocks.empty()) {
    return fail("엔진 모드 2 또는 3은 대체 대상 블록이 하나 이상 필요합니다.");
  }
  // Unlike the checks for empty lists, this one also applies while protection is off. Mode 1
  // accepts these blocks.
  if (replaces && (contains(config.hidden_blocks, "chest") || contains(config.hidden_blocks, "ender_chest") ||
                   contains(config.hidden_blocks, "spawner"))) {
    return fail(
        "엔진 모드 2 또는 3의 숨길 블록에는 상자·엔더 상자·스포너를 넣을 수 없습니다. 대체 대상 블록에 "
        "넣으세요.");
  }
  return {};
}

/// A new folder in `parent`, never one that a save made before.
Result<Path> new_backup_folder(const Path& parent) {
  const std::string stamp = "anti-xray-" + file_timestamp();
  for (int number = 0; number <= 9999; ++number) {
    const Path folder = parent / (number == 0 ? stamp : stamp + "(" + std::to_string(number) + ")");
    std::error_code error;
    // Creating the folder is itself the test for a free name: the call gives true only when it
    // made the folder, so two saves in the same moment cannot share one. A folder that already
    // exists gives false without an error, and the loop tries "(1)", "(2)" and so on.
    if (std::filesystem::create_directory(folder, error)) return folder;
    // A name that is taken by anything at all is skipped.
    if (error && error != std::errc::file_exists) return fail(os_error_text(error));
  }
  return fail("안티 엑스레이 백업 폴더 이름을 만들지 못했습니다.");
}

/// Copies the candidates that exist; none when there was nothing to copy.
Result<std::optional<Path>> back_up(const Path& server_folder,
                                    const std::vector<BackupCandidate>& candidates) {
  std::vector<BackupCandidate> present;
  std::ranges::copy_if(candidates, std::back_inserter(present),
                       [](const BackupCandidate& candidate) { return is_file(candidate.file); });
  // Checked before any folder is made, so a first save leaves no empty backup behind.
  if (present.empty()) return std::nullopt;

  const Path parent = server_folder / "backups" / "config";
  EK_TRY(create_folders(parent));
  EK_TRY_ASSIGN(const Path folder, new_backup_folder(parent));
  for (const BackupCandidate& candidate : present) {
    const std::string name =
        candidate.file.filename().empty() ? "paper-config.yml" : candidate.file.filename().string();
    // The Nether's copy becomes "nether-paper-world.yml" and the End's "end-paper-world.yml".
    EK_TRY(
        copy_file_over(candidate.file, folder / path_from_utf8(std::string(candidate.label) + "-" + name)));
  }
  return folder;
}

// Changes all three sections in memory and writes once, so a section that fails returns before
// paper.yml is touched.
Result<> write_legacy(const Path& paper_yml, const std::string& world, const AntiXrayConfig& config) {
  EK_TRY_ASSIGN(YamlDocument document, read_yaml_document(paper_yml));
  EK_TRY(write_anti_xray_section(document, main_section_keys(AntiXrayLayout::legacy), config));
  EK_TRY(write_anti_xray_section(document, nether_section_keys(AntiXrayLayout::legacy, world),
                                 nether_anti_xray_config(config)));
  // The End is switched off explicitly, even when protection is on for the main world.
  EK_TRY(disable_anti_xray_section(document, end_section_keys(AntiXrayLayout::legacy, world)));
  return write_yaml_document(paper_yml, document);
}

Result<> write_modern(const Path& main_file, const std::pair<Path, Path>& worlds,
                      const AntiXrayConfig& config) {
  const std::vector<std::string> keys = main_section_keys(AntiXrayLayout::modern);
  EK_TRY_ASSIGN(YamlDocument main_document, read_yaml_document(main_file));
  EK_TRY(write_anti_xray_section(main_document, keys, config));
  EK_TRY(write_yaml_document(main_file, main_document));

  // Switching protection off creates no world files where there are none. If either file exists,
  // or protection is on, both are written.
  if (!path_exists(worlds.first) && !path_exists(worlds.second) && !config.enabled) return {};
  EK_TRY_ASSIGN(YamlDocument nether, read_yaml_document(worlds.first));
  EK_TRY(write_anti_xray_section(nether, keys, nether_anti_xray_config(config)));
  EK_TRY(write_yaml_document(worlds.first, nether));
  EK_TRY_ASSIGN(YamlDocument end, read_yaml_document(worlds.second));
  EK_TRY(disable_anti_xray_section(end, keys));
  return write_yaml_document(worlds.second, end);
}

}  // namespace

Result<AntiXrayStatus> save_anti_xray_config(const std::string& server_id, const AntiXrayConfig& received) {
  // Read before anything is written, because the save may replace the mode. A failed read does not
  // end the save here; it only means that mode 3 was not in use.
  const Result<AntiXrayStatus> current = read_anti_xray_config(server_id);
  const bool was_mode_3 = current && current->config.engine_mode == 3;

  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (!is_paper_family(server.core)) {
    return fail("안티 엑스레이 자동 설정은 Paper, Purpur, Folia 서버에서만 지원합니다.");
  }
  const Path folder = path_from_utf8(server.path);
  const AntiXrayLayout layout = detect_anti_xray_layout(folder, server.minecraft_version);
  AntiXrayConfig config = received;
  config.hidden_blocks = normalize_block_ids(config.hidden_blocks);
  config.replacement_blocks = normalize_block_ids(config.replacement_blocks);
  // On "1.21.4" mode 3 passes only if the modern files already had it, so saving another setting
  // does not force a change of mode.
  EK_TRY(check_settings(config, layout, supports_engine_mode_3(server.minecraft_version) || was_mode_3));

  // Fails for an unusable world name while nothing has been written or backed up yet.
  EK_TRY_ASSIGN(const std::string world, read_level_name(folder));
  const Path main_file = main_config_path(folder, layout);
  const std::pair<Path, Path> worlds = per_world_config_paths(folder, world, server.minecraft_version);
  std::vector<BackupCandidate> candidates{{"paper-default", main_file}};
  // In the legacy layout the Nether and the End are sections of paper.yml, so the one candidate
  // covers them.
  if (layout == AntiXrayLayout::modern) {
    candidates.push_back({"nether", worlds.first});
    candidates.push_back({"end", worlds.second});
  }
  EK_TRY_ASSIGN(const std::optional<Path> backup, back_up(folder, candidates));

  if (layout == AntiXrayLayout::legacy) {
    EK_TRY(write_legacy(main_file, world, config));
  } else {
    EK_TRY(write_modern(main_file, worlds, config));
  }

  // Read back so that the status and its message tell what the files now hold, not what was
  // received.
  EK_TRY_ASSIGN(AntiXrayStatus status, read_anti_xray_config(server_id));
  if (backup) status.backup_path = backup->string();
  status.message = status.config.enabled ? "안티 엑스레이 설정을 저장했습니다. 서버를 재시작하면 적용됩니다."
                                         : "안티 엑스레이를 껐습니다. 서버를 재시작하면 적용됩니다.";
  return status;
}

}  // namespace emberkeep
