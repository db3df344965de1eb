/*
 * Binds the port check and the LAN address look-up to command names; the port command always uses
 * the default suggestion range.
 */
#include "commands/network/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/network/lan_address.h"
#include "commands/network/port_check.h"

namespace emberkeep {

CommandTable network_commands() {
  return {
      main_command(
          "check_port", +[](uint16_t port) { return check_port(port); }, "port"),
      main_command("get_lan_ip", get_lan_ip),
  };
}

}  // namespace emberkeep
