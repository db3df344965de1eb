#pragma once

#include <cstdint>
#include <string>

#include "commands/models/record.h"
#include "platform/files.h"

namespace emberkeep {

/// One jar in a server's `plugins` folder, as the page sees it.
struct PluginFile {
  /// `jar_display_name` of the file name.
  std::string name;
  std::string file_name;
  /// The full path, with the system's separator; bytes that are no UTF-8 are replaced.
  std::string path;
  uint64_t size_bytes = 0;

  EK_RECORD(PluginFile, name, file_name, path, size_bytes);
};

/// The record of the jar `file_name` in `plugins_folder`, with the size that `size_bytes` gives.
[[nodiscard]] PluginFile plugin_file(const Path& plugins_folder, const std::string& file_name,
                                     uint64_t size_bytes);

}  // namespace emberkeep
