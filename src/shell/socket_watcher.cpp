/*
 * Watches sockets through one epoll instance, in which an eventfd is registered beside them.
 * `wake` writes to the eventfd, which ends a `wait` in progress or, if none is, the next one.
 */
#include "shell/socket_watcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace emberkeep {

SocketWatcher::SocketWatcher()
    : epoll_(epoll_create1(EPOLL_CLOEXEC)), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  epoll_event event{.events = EPOLLIN, .data = {.fd = wake_}};
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
}

SocketWatcher::~SocketWatcher() {
  ::close(wake_);
  ::close(epoll_);
}

bool SocketWatcher::add(socket_t socket) {
  // Level-triggered: a socket is reported by every `wait` until it has been read empty or removed.
  epoll_event event{.events = EPOLLIN | EPOLLRDHUP, .data = {.fd = socket}};
  return epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) == 0;
}

void SocketWatcher::remove(socket_t socket) {
  epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
}

std::vector<socket_t> SocketWatcher::wait(int timeout_ms) {
  std::array<epoll_event, 64> events{};
  // Gives at most 64 events; sockets beyond that stay ready for the next call. On failure the
  // count is -1 and the result is empty.
  const int count = epoll_wait(epoll_, events.data(), events.size(), timeout_ms);
  std::vector<socket_t> ready;
  for (int index = 0; index < count; ++index) {
    const int socket = events[index].data.fd;
    if (socket == wake_) {
      // Reading resets the counter, so several wakes count as one; unread, it would end every
      // later `wait` at once.
      uint64_t ignored = 0;
      (void)::read(wake_, &ignored, sizeof ignored);
      continue;
    }
    ready.push_back(socket);
  }
  return ready;
}

void SocketWatcher::wake() {
  const uint64_t one = 1;
  (void)::write(wake_, &one, sizeof one);
}

}  // namespace emberkeep
