#pragma once

#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/record.h"
#include "platform/result.h"

namespace emberkeep {

/// How this build is distributed and where its updates come from.
struct AppUpdateEnvironment {
  std::string distribution_mode;
  bool can_install_updates = false;
  /// The updater has a public key with which to check releases.
  bool signature_configured = false;
  std::string update_endpoint;
  std::string download_page;

  EK_RECORD(AppUpdateEnvironment, distribution_mode, can_install_updates, signature_configured,
            update_endpoint, download_page);
};

/// This build is a portable one, which does not install updates in place.
[[nodiscard]] AppUpdateEnvironment get_app_update_environment(const AppHandle& app);

/// Opens the project's download page in the default browser.
[[nodiscard]] Result<> open_app_download_page();

}  // namespace emberkeep
