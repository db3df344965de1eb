#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/result.h"

// Where Paper keeps its anti-xray settings: in paper.yml up to Minecraft 1.18, in config/ and the per-world
// files since.
namespace emberkeep {

enum class AntiXrayLayout { legacy, modern };

/// Whether the core is one of Paper's family, which all read Paper's files.
[[nodiscard]] bool is_paper_family(std::string_view core);

/// Modern when config/paper-world-defaults.yml exists, else legacy for a version 1.x with x below 19.
[[nodiscard]] AntiXrayLayout detect_anti_xray_layout(const Path& server_folder, std::string_view version);

/// Whether a version's first number is above 25; false for a version that does not start with a number.
[[nodiscard]] bool supports_engine_mode_3(std::string_view version);

/// The Nether's and the End's paper-world.yml: in the world's dimensions folder or in the world_nether and
/// world_the_end folders, wherever one of them already is, else where the version puts them.
[[nodiscard]] std::pair<Path, Path> per_world_config_paths(const Path& server_folder,
                                                           const std::string& world,
                                                           std::string_view version);

/// The trimmed level-name of server.properties, "world" when there is none; fails for a name that is not
/// one plain folder name or a file that exists but cannot be read.
[[nodiscard]] Result<std::string> read_level_name(const Path& server_folder);

[[nodiscard]] std::string_view layout_name(AntiXrayLayout layout);

/// paper.yml or config/paper-world-defaults.yml in the server folder.
[[nodiscard]] Path main_config_path(const Path& server_folder, AntiXrayLayout layout);

/// The key paths of the anti-xray sections: of the main file, and of the Nether and the End (of paper.yml in
/// the legacy layout, of their own files in the modern one).
[[nodiscard]] std::vector<std::string> main_section_keys(AntiXrayLayout layout);
[[nodiscard]] std::vector<std::string> nether_section_keys(AntiXrayLayout layout, const std::string& world);
[[nodiscard]] std::vector<std::string> end_section_keys(AntiXrayLayout layout, const std::string& world);

}  // namespace emberkeep
