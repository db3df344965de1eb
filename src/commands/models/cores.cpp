#include "commands/models/cores.h"

#include <algorithm>

namespace emberkeep {
namespace {

struct Core {
  std::string_view id;
  std::string_view display_name;
  std::string_view install_mode;
  bool has_mods;
  bool has_plugins;
};

constexpr Core k_cores[] = {
    {"paper", "Paper", "auto_download", false, true},
    {"folia", "Folia", "auto_download", false, true},
    {"purpur", "Purpur", "auto_download", false, true},
    {"fabric", "Fabric", "auto_download", true, false},
    {"velocity", "Velocity", "auto_download", false, true},
    {"forge", "Forge", "installer", true, false},
    {"neoforge", "NeoForge", "installer", true, false},
    {"waterfall", "Waterfall", "external_jar", false, true},
    {"spongevanilla", "SpongeVanilla", "external_jar", false, true},
    {"mohist", "Mohist", "external_jar", true, true},
    {"arclight", "Arclight", "external_jar", true, true},
    {"youer", "Youer", "external_jar", true, true},
    {"custom", "Custom Jar", "custom_jar", true, true},
};
constexpr Core k_unknown_core = {"", "Custom Jar", "external_jar", false, false};

const Core& look_up(std::string_view id) {
  const Core* core = std::ranges::find(k_cores, id, &Core::id);
  return core == std::end(k_cores) ? k_unknown_core : *core;
}

}  // namespace

std::string core_display_name(std::string_view core) {
  return std::string(look_up(core).display_name);
}

std::string install_mode_for_core(std::string_view core) {
  return std::string(look_up(core).install_mode);
}

bool core_supports_mods(std::string_view core) {
  return look_up(core).has_mods;
}

bool core_supports_plugins(std::string_view core) {
  return look_up(core).has_plugins;
}

}  // namespace emberkeep
