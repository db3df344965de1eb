/*
 * Tries to listen on the asked port and reports the outcome with the LAN address; only a taken
 * port starts the search for a substitute.
 */
#include "commands/network/port_check.h"

#include "commands/network/lan_address.h"
#include "platform/sockets.h"

namespace emberkeep {
namespace {

std::optional<uint16_t> first_free_port(PortRange range) {
  // The counter is wider than a port: with a last port of 65535, a uint16_t would wrap to 0 and
  // the loop would never end.
  for (unsigned port = range.first; port <= range.last; ++port) {
    if (can_listen_on_port(port)) return port;
  }
  return std::nullopt;
}

}  // namespace

PortCheck check_port(uint16_t port, PortRange suggestions) {
  const std::string number = std::to_string(port);
  PortCheck check{.port = port, .lan_ip = get_lan_ip()};
  check.address = check.lan_ip + ":" + number;
  check.available = can_listen_on_port(port);
  if (check.available) {
    check.message = number + " 포트를 사용할 수 있습니다.";
  } else {
    check.message =
        number + " 포트가 이미 사용 중입니다. 다른 서버나 프로그램을 종료하거나 포트를 변경하세요.";
    check.suggested_port = first_free_port(suggestions);
  }
  return check;
}

}  // namespace emberkeep
