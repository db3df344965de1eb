/*
 * Works out which Paper file, and which key path inside it, holds the anti-xray settings of the
 * main world, the Nether and the End. The layout is settled first, from the disk and then from the
 * version, and the path and key functions answer for the layout they are given. The level name
 * feeds the per-world paths and the legacy section keys. Nothing is cached, so an answer can
 * change once a save has created a file.
 */
#include "commands/settings/anti_xray_files.h"

#include "commands/models/text.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "platform/utf8_path.h"

namespace emberkeep {

bool is_paper_family(std::string_view core) {
  return core == "paper" || core == "purpur" || core == "folia";
}

AntiXrayLayout detect_anti_xray_layout(const Path& server_folder, std::string_view version) {
  if (path_exists(main_config_path(server_folder, AntiXrayLayout::modern))) return AntiXrayLayout::modern;
  std::vector<unsigned> numbers;
  for (const std::string_view part : split(version, ".")) {
    if (const auto number = parse_integer<unsigned>(part)) numbers.push_back(*number);
  }
  // "1.18.2" gives 1, 18, 2 and is legacy; "1.19" and "26.1" are modern, and so is a version with
  // fewer than two numbers.
  const bool is_legacy = numbers.size() >= 2 && numbers[0] == 1 && numbers[1] < 19;
  return is_legacy ? AntiXrayLayout::legacy : AntiXrayLayout::modern;
}

bool supports_engine_mode_3(std::string_view version) {
  // Without a dot, find gives npos and the whole text is parsed. "26.1" gives 26 and passes,
  // "1.21.4" gives 1 and does not.
  const std::optional<unsigned> first = parse_integer<unsigned>(version.substr(0, version.find('.')));
  return first && *first > 25;
}

std::pair<Path, Path> per_world_config_paths(const Path& server_folder, const std::string& world,
                                             std::string_view version) {
  const Path dimensions = server_folder / path_from_utf8(world) / "dimensions" / "minecraft";
  const std::pair<Path, Path> in_dimensions{dimensions / "the_nether" / "paper-world.yml",
                                            dimensions / "the_end" / "paper-world.yml"};
  const std::pair<Path, Path> in_folders{
      server_folder / path_from_utf8(world + "_nether") / "paper-world.yml",
      server_folder / path_from_utf8(world + "_the_end") / "paper-world.yml"};
  const auto either_exists = [](const std::pair<Path, Path>& paths) {
    return path_exists(paths.first) || path_exists(paths.second);
  };
  // One existing file settles the place for both, so the pair never mixes the two places. When
  // both places have files, the dimensions folder wins.
  if (either_exists(in_dimensions)) return in_dimensions;
  if (either_exists(in_folders)) return in_folders;
  return supports_engine_mode_3(version) ? in_dimensions : in_folders;
}

Result<std::string> read_level_name(const Path& server_folder) {
  EK_TRY_ASSIGN(const std::optional<std::string> text,
                read_text_file_if_present(server_folder / "server.properties"));
  const std::string properties = text.value_or("");
  std::string name;
  for (const std::string_view line : split(properties, "\n")) {
    const size_t equals = line.find('=');
    // The whole key is compared, so a commented "#level-name" does not count. The first match ends
    // the search, even with an empty value, which then falls back to "world".
    if (equals != std::string_view::npos && trim(line.substr(0, equals)) == "level-name") {
      name = trim(line.substr(equals + 1));
      break;
    }
  }
  if (name.empty()) return std::string("world");
  return safe_file_name(name, "월드");
}

std::string_view layout_name(AntiXrayLayout layout) {
  return layout == AntiXrayLayout::legacy ? "legacy" : "modern";
}

Path main_config_path(const Path& server_folder, AntiXrayLayout layout) {
  if (layout == AntiXrayLayout::legacy) return server_folder / "paper.yml";
  return server_folder / "config" / "paper-world-defaults.yml";
}

std::vector<std::string> main_section_keys(AntiXrayLayout layout) {
  if (layout == AntiXrayLayout::legacy) return {"world-settings", "default", "anti-xray"};
  return {"anticheat", "anti-xray"};
}

std::vector<std::string> nether_section_keys(AntiXrayLayout layout, const std::string& world) {
  if (layout == AntiXrayLayout::legacy) return {"world-settings", world + "_nether", "anti-xray"};
  // The world plays no part here: each dimension has its own file, with the same keys in each.
  return {"anticheat", "anti-xray"};
}

std::vector<std::string> end_section_keys(AntiXrayLayout layout, const std::string& world) {
  if (layout == AntiXrayLayout::legacy) return {"world-settings", world + "_the_end", "anti-xray"};
  return {"anticheat", "anti-xray"};
}

}  // namespace emberkeep
