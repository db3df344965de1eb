#pragma once

#include <string_view>

namespace emberkeep {

/// Where the server jar of a core comes from.
enum class JarSource {
  PaperService,
  PurpurService,
  FabricService,
  /// The user runs the project's installer by hand.
  Installer,
  /// The user supplies the jar.
  External,
  None,
};

/// Core ids are compared exactly.
[[nodiscard]] JarSource jar_source_of(std::string_view core);

/// Whether Emberkeep downloads, checks and updates this core's jar itself.
[[nodiscard]] bool has_download_service(std::string_view core);

}  // namespace emberkeep
