#pragma once

#include <string>
#include <string_view>

// Core ids are compared exactly; an unknown one is an external "Custom Jar" without mods or plugins.
namespace emberkeep {

[[nodiscard]] std::string core_display_name(std::string_view core);

/// "auto_download", "installer", "custom_jar" or "external_jar".
[[nodiscard]] std::string install_mode_for_core(std::string_view core);

[[nodiscard]] bool core_supports_mods(std::string_view core);
[[nodiscard]] bool core_supports_plugins(std::string_view core);

}  // namespace emberkeep
