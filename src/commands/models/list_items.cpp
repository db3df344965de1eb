/*
 * Turns a mod into a JSON object, which nlohmann makes from pairs that each start with a string.
 */
#include "commands/models/list_items.h"

#include "commands/models/json.h"

namespace emberkeep {

Json mod_info_to_json_value(const ModInfo& mod) {
  return {{"fileName", mod.file_name}, {"name", mod.name}, {"projectId", mod.project_id},
          {"required", mod.required},  {"side", mod.side}, {"version", mod.version}};
}

}  // namespace emberkeep
