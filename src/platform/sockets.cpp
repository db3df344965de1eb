#include "platform/sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>

#include "platform/file_descriptor.h"

namespace emberkeep {
namespace {

/// `port` on the wildcard address.
sockaddr_in socket_address(uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_ANY)}};
}

sockaddr* generic(sockaddr_in& address) {
  return reinterpret_cast<sockaddr*>(&address);
}

}  // namespace

bool can_listen_on_port(uint16_t port) {
  const FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int reuse = 1;  // as Java's own listeners do
  sockaddr_in address = socket_address(port);
  return listener && ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) == 0 &&
         ::bind(listener.get(), generic(address), sizeof address) == 0 && ::listen(listener.get(), 1) == 0;
}

std::optional<std::string> local_address_towards(const std::string& target, uint16_t port) {
  sockaddr_in remote = socket_address(port);
  if (::inet_pton(AF_INET, target.c_str(), &remote.sin_addr) != 1) return std::nullopt;

  // Connecting a datagram socket only makes the kernel choose a route and a local address.
  const FileDescriptor probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!probe || ::connect(probe.get(), generic(remote), sizeof remote) != 0) return std::nullopt;

  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(probe.get(), generic(local), &size) != 0) return std::nullopt;

  std::array<char, INET_ADDRSTRLEN> text{};
  return ::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size());
}

}  // namespace emberkeep
