#include "commands/settings/launch_settings.h"

#include "commands/storage/core_metadata_file.h"
#include "commands/storage/file_helpers.h"

namespace emberkeep {
namespace {

RuntimeConfig default_runtime_config(const ServerInstance& server) {
  RuntimeConfig config{.java_path = server.java_path, .ram_mb = server.ram_mb, .port = server.port};
  if (const auto core = read_core_metadata(server)) config.jar_name = core->jar_name;
  return config;
}

}  // namespace

Result<RuntimeConfig> load_runtime_config(const ServerInstance& server) {
  const Path file = Path(server.path) / k_runtime_config_file;
  if (!path_exists(file)) return default_runtime_config(server);
  EK_TRY_ASSIGN(const std::string text, read_text_file(file));
  return deserialize_runtime_config(text);
}

}  // namespace emberkeep
