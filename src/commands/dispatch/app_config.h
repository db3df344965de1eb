#pragma once

#include <string>

namespace emberkeep {

/// Sizes are in logical pixels.
struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct UpdaterConfig {
  /// The address of the release manifest.
  std::string endpoint;
  /// The Base64 text of a minisign public-key file; blank in a build that accepts no signed release.
  std::string pubkey;
};

/// The compiled-in description of the application. It never changes while the process runs.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  /// The content security policy that is delivered with the page.
  std::string csp;
  UpdaterConfig updater;
};

}  // namespace emberkeep
