/*
 * Fills in a jar's record from values the caller already has, without reading the file; the file
 * name is taken as UTF-8 when the full path is built.
 */
#include "commands/plugins/plugin_file.h"

#include "commands/models/utf8.h"
#include "commands/storage/names.h"
#include "platform/utf8_path.h"

namespace emberkeep {

PluginFile plugin_file(const Path& plugins_folder, const std::string& file_name, uint64_t size_bytes) {
  return {.name = jar_display_name(file_name),
          .file_name = file_name,
          .path = to_utf8_lossy((plugins_folder / path_from_utf8(file_name)).string()),
          .size_bytes = size_bytes};
}

}  // namespace emberkeep
