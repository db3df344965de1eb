#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/models/record.h"

namespace emberkeep {

/// How players are warned before a scheduled action.
struct AnnouncementSettings {
  bool enabled = false;
  /// Seconds before the action.
  std::vector<uint64_t> offsets_seconds;
  /// May hold the placeholders {remaining} and {action}.
  std::string message_template;

  EK_RECORD(AnnouncementSettings, enabled, offsets_seconds, message_template);
};

/// The settings of a schedule that names none.
[[nodiscard]] inline AnnouncementSettings default_announcement_settings() {
  return {.enabled = true,
          .offsets_seconds = {600, 300, 60, 30, 10},
          .message_template = "[Emberkeep] 서버가 {remaining} 뒤 {action}됩니다."};
}

}  // namespace emberkeep
