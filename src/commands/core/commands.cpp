#include "commands/core/commands.h"

#include "commands/core/catalogue.h"
#include "commands/dispatch/binding.h"

namespace emberkeep {
namespace {

Result<CoreVersionList> list_core_versions(std::string_view core) {
  return fetch_core_versions(core);
}

}  // namespace

CommandTable core_commands() {
  return {
      task_command("list_core_versions", list_core_versions, "core"),
  };
}

}  // namespace emberkeep
