#include "platform/sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>

#include "platform/windows/winsock.h"

namespace emberkeep {
namespace {

sockaddr_in socket_address(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  return address;
}

sockaddr* generic(sockaddr_in& address) {
  return reinterpret_cast<sockaddr*>(&address);
}

/// Closes its socket.
class Socket {
 public:
  explicit Socket(int type)
      : socket_(::WSASocketW(AF_INET, type, 0, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT)) {}
  Socket(const Socket&) = delete;
  ~Socket() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
  }
  explicit operator bool() const { return socket_ != INVALID_SOCKET; }
  [[nodiscard]] SOCKET get() const { return socket_; }

 private:
  SOCKET socket_;
};

}  // namespace

namespace windows {

bool start_winsock() {
  static const bool started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace windows

// A bind alone: a socket that listens makes Windows ask the user to let the program through its firewall,
// though nothing is served here. A bind fails on a port that a listening server holds as a listen would.
// Without SO_REUSEADDR, which on Windows would let the bind share a port that a server holds; connections
// that linger after their server has ended never keep a plain bind from succeeding there.
bool can_listen_on_port(uint16_t port) {
  if (!windows::start_winsock()) return false;
  const Socket probe(SOCK_STREAM);
  sockaddr_in address = socket_address(port);
  return probe && ::bind(probe.get(), generic(address), sizeof address) == 0;
}

std::optional<std::string> local_address_towards(const std::string& target, uint16_t port) {
  if (!windows::start_winsock()) return std::nullopt;
  sockaddr_in remote = socket_address(port);
  if (::inet_pton(AF_INET, target.c_str(), &remote.sin_addr) != 1) return std::nullopt;

  const Socket probe(SOCK_DGRAM);
  if (!probe || ::connect(probe.get(), generic(remote), sizeof remote) != 0) return std::nullopt;

  sockaddr_in local{};
  int size = sizeof local;
  if (::getsockname(probe.get(), generic(local), &size) != 0) return std::nullopt;

  std::array<char, INET_ADDRSTRLEN> text{};
  if (::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) == nullptr) return std::nullopt;
  return std::string(text.data());
}

}  // namespace emberkeep
