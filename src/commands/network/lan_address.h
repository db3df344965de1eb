#pragma once

#include <string>

namespace emberkeep {

/// The IPv4 address under which the local network reaches this computer, or "127.0.0.1" when there is none.
/// It is the address on the route to a public one (`EMBERKEEP_LAN_PROBE` names another); nothing is sent.
[[nodiscard]] std::string get_lan_ip();

}  // namespace emberkeep
