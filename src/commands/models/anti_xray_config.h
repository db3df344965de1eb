#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/models/record.h"

namespace emberkeep {

/// Paper's anti-xray settings as the page edits them.
struct AntiXrayConfig {
  bool enabled = false;
  uint8_t engine_mode = 0;
  int32_t max_block_height = 0;
  uint8_t update_radius = 0;
  bool lava_obscures = false;
  bool use_permission = false;
  bool protect_nether = false;
  std::vector<std::string> hidden_blocks;
  std::vector<std::string> replacement_blocks;

  EK_RECORD(AntiXrayConfig, enabled, engine_mode, max_block_height, update_radius, lava_obscures,
            use_permission, protect_nether, hidden_blocks, replacement_blocks);
};

}  // namespace emberkeep
