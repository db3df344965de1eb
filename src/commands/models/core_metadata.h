#pragma once

#include <array>
#include <optional>
#include <string>

#include "commands/models/json.h"
#include "commands/models/record.h"

namespace emberkeep {

/// Which core a server folder holds and how it came there: the content of core.json.
struct CoreMetadata {
  std::string core;
  std::string display_name;
  std::string minecraft_version;
  /// The build as its download service names it (a number or a text), null when there is none.
  Json build;
  std::optional<std::string> channel;
  std::string install_mode;
  std::string jar_name;
  bool managed_by_emberkeep = false;
  bool auto_update = false;
  bool backup_before_update = false;
  std::optional<std::string> last_checked_at;

  EK_RECORD(CoreMetadata, core, display_name, minecraft_version, build, channel, install_mode, jar_name,
            managed_by_emberkeep, auto_update, backup_before_update, last_checked_at);
  static constexpr std::array k_defaulted_keys{"build"};
};

}  // namespace emberkeep
