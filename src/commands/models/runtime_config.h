#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/models/json_reader.h"
#include "commands/models/json_writer.h"
#include "commands/models/record.h"

namespace emberkeep {

/// A server's launch settings: the content of runtime.json.
struct RuntimeConfig {
  /// None or blank means the "java" on the search path.
  std::optional<std::string> java_path;
  uint32_t ram_mb = 0;
  uint16_t port = 0;
  std::string encoding = "UTF-8";
  std::string jar_name = "server.jar";
  bool nogui = true;
  /// Further options for the Java virtual machine, all in one text.
  std::string extra_args;
  bool pre_touch_memory = true;

  EK_RECORD(RuntimeConfig, java_path, ram_mb, port, encoding, jar_name, nogui, extra_args, pre_touch_memory);
  static constexpr std::array k_defaulted_keys{"preTouchMemory"};
};

/// The text of runtime.json.
[[nodiscard]] inline std::string serialize_runtime_config(const RuntimeConfig& config) {
  return to_pretty_json(config);
}

/// Reads the text of runtime.json.
[[nodiscard]] inline Result<RuntimeConfig> deserialize_runtime_config(std::string_view text) {
  return read_json_text<RuntimeConfig>(text);
}

}  // namespace emberkeep
