#include "shell/socket_watcher.h"

#include <algorithm>
#include <array>

// Windows sockets have no epoll and no event descriptor: every socket is polled with WSAPoll, and a wake-up
// is a datagram that a loopback socket sends to itself.
namespace emberkeep {
namespace {

socket_t bound_datagram_socket() {
  const socket_t socket =
      ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return socket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  u_long yes = 1;
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::ioctlsocket(socket, FIONBIO, &yes) != 0) {
    ::closesocket(socket);
    return INVALID_SOCKET;
  }
  return socket;
}

}  // namespace

SocketWatcher::SocketWatcher() : wake_(bound_datagram_socket()) {}

SocketWatcher::~SocketWatcher() {
  if (wake_ != INVALID_SOCKET) ::closesocket(wake_);
}

bool SocketWatcher::add(socket_t socket) {
  if (std::ranges::find(watched_, socket) != watched_.end()) return false;
  watched_.push_back(socket);
  return true;
}

void SocketWatcher::remove(socket_t socket) {
  std::erase(watched_, socket);
}

std::vector<socket_t> SocketWatcher::wait(int timeout_ms) {
  std::vector<WSAPOLLFD> polled;
  polled.reserve(watched_.size() + 1);
  if (wake_ != INVALID_SOCKET) polled.push_back({.fd = wake_, .events = POLLRDNORM, .revents = 0});
  for (const socket_t socket : watched_) polled.push_back({.fd = socket, .events = POLLRDNORM, .revents = 0});
  std::vector<socket_t> ready;
  if (polled.empty()) {
    ::Sleep(static_cast<DWORD>(timeout_ms));
    return ready;
  }
  if (::WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), timeout_ms) <= 0) return ready;
  for (const WSAPOLLFD& entry : polled) {
    if (entry.revents == 0) continue;
    if (entry.fd == wake_) {
      std::array<char, 64> ignored{};
      while (::recv(wake_, ignored.data(), static_cast<int>(ignored.size()), 0) > 0) {
      }
      continue;
    }
    // A peer's reset or close shows as POLLHUP or POLLERR; the reader then finds the end of the stream.
    ready.push_back(entry.fd);
  }
  return ready;
}

void SocketWatcher::wake() {
  if (wake_ == INVALID_SOCKET) return;
  sockaddr_in self{};
  int length = sizeof self;
  if (::getsockname(wake_, reinterpret_cast<sockaddr*>(&self), &length) != 0) return;
  const char one = 1;
  (void)::sendto(wake_, &one, 1, 0, reinterpret_cast<sockaddr*>(&self), length);
}

}  // namespace emberkeep
