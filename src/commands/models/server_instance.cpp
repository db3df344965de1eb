/*
 * Turns registry text into server entries through the shared JSON reader.
 */
#include "commands/models/server_instance.h"

#include "commands/models/json_reader.h"

namespace emberkeep {

Result<std::vector<ServerInstance>> deserialize_server_list(std::string_view text) {
  return read_json_text<std::vector<ServerInstance>>(text);
}

}  // namespace emberkeep
