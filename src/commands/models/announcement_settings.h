#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/record.h"

namespace emberkeep {

/// The announcement text of a schedule that names none.
inline constexpr std::string_view k_default_announcement_template =
    "[Emberkeep] 서버가 {remaining} 뒤 {action}됩니다.";

/// How players are warned before a scheduled action. Every key may be left out and takes its default.
struct AnnouncementSettings {
  bool enabled = true;
  /// Seconds before the action.
  std::vector<uint64_t> offsets_seconds{600, 300, 60, 30, 10};
  /// May hold the placeholders {remaining} and {action}.
  std::string message_template{k_default_announcement_template};

  EK_RECORD(AnnouncementSettings, enabled, offsets_seconds, message_template);
  static constexpr std::array k_defaulted_keys{"enabled", "offsetsSeconds", "messageTemplate"};
};

/// The settings of a schedule that names none.
[[nodiscard]] inline AnnouncementSettings default_announcement_settings() {
  return {};
}

}  // namespace emberkeep
