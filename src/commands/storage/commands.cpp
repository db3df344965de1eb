/*
 * Builds the table that binds the name `get_storage_status` to its function through
 * `main_command`.
 */
#include "commands/storage/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/storage/storage_status.h"

namespace emberkeep {

CommandTable storage_commands() {
  return {main_command("get_storage_status", get_storage_status)};
}

}  // namespace emberkeep
