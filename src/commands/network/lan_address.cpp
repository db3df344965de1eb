/*
 * Asks the platform for the local address on the route to a probe target, and falls back to
 * loopback when there is none or it begins with "127.".
 */
#include "commands/network/lan_address.h"

#include "platform/environment.h"
#include "platform/sockets.h"

namespace emberkeep {
namespace {

constexpr const char* k_default_probe_address = "8.8.8.8";
constexpr uint16_t k_probe_port = 80;

}  // namespace

std::string get_lan_ip() {
  const std::string target = environment_variable("EMBERKEEP_LAN_PROBE").value_or(k_default_probe_address);
  const auto address = local_address_towards(target, k_probe_port);
  return address && !address->starts_with("127.") ? *address : "127.0.0.1";
}

}  // namespace emberkeep
