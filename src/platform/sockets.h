#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace emberkeep {

/// True when a TCP socket can listen on `port` at every IPv4 address. The socket is closed at once.
/// Connections that only linger after their server has ended do not make a port taken. On Windows the socket
/// is only bound, never listening, so that the check raises no firewall prompt.
[[nodiscard]] bool can_listen_on_port(uint16_t port);

/// The dotted-decimal address of the interface that would carry traffic to the IPv4 address `target`.
/// Sends nothing. Gives nothing when `target` is no IPv4 address or no route leads there.
[[nodiscard]] std::optional<std::string> local_address_towards(const std::string& target, uint16_t port);

}  // namespace emberkeep
