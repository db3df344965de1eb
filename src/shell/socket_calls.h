#pragma once

// The few socket calls that differ between POSIX systems and Windows sockets, for the listener's code.
// Sockets handed to these are non-blocking where the caller needs it (see `make_non_blocking`).

#include <httplib.h>  // socket_t and the system's socket headers

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <cstddef>

namespace emberkeep::socket_calls {

#ifdef _WIN32
constexpr int k_shut_both = SD_BOTH;
constexpr int k_shut_send = SD_SEND;
#else
constexpr int k_shut_both = SHUT_RDWR;
constexpr int k_shut_send = SHUT_WR;
#endif

inline void make_non_blocking(socket_t socket) {
#ifdef _WIN32
  u_long yes = 1;
  ::ioctlsocket(socket, FIONBIO, &yes);
#else
  const int flags = fcntl(socket, F_GETFL);
  fcntl(socket, F_SETFL, flags | O_NONBLOCK);
#endif
}

/// Whether the last failed call was interrupted by a signal and is to be made again.
inline bool was_interrupted() {
#ifdef _WIN32
  return false;
#else
  return errno == EINTR;
#endif
}

/// Whether the last failed call on a non-blocking socket only found nothing to do now.
inline bool would_block() {
#ifdef _WIN32
  return ::WSAGetLastError() == WSAEWOULDBLOCK;
#else
  return errno == EAGAIN || errno == EWOULDBLOCK;
#endif
}

/// Receives what has arrived, without waiting.
inline ssize_t receive_now(socket_t socket, char* into, size_t size) {
#ifdef _WIN32
  return ::recv(socket, into, static_cast<int>(size), 0);
#else
  return ::recv(socket, into, size, MSG_DONTWAIT);
#endif
}

/// Looks at the next byte without taking it and without waiting: 0 at the end of the stream.
inline ssize_t peek_now(socket_t socket) {
  char byte = 0;
#ifdef _WIN32
  return ::recv(socket, &byte, 1, MSG_PEEK);
#else
  return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
#endif
}

/// Sends what fits now; a peer that has gone makes it fail, never ends the process.
inline ssize_t send_now(socket_t socket, const char* bytes, size_t size) {
#ifdef _WIN32
  return ::send(socket, bytes, static_cast<int>(size), 0);
#else
  return ::send(socket, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
#endif
}

/// Waits up to `timeout_ms` for `events` (POLLIN, POLLOUT); the events that came, or a negative number.
inline int poll_one(socket_t socket, short events, int timeout_ms, short& came) {
#ifdef _WIN32
  WSAPOLLFD watched{.fd = socket, .events = events, .revents = 0};
  const int ready = ::WSAPoll(&watched, 1, timeout_ms);
#else
  pollfd watched{.fd = socket, .events = events, .revents = 0};
  const int ready = ::poll(&watched, 1, timeout_ms);
#endif
  came = watched.revents;
  return ready;
}

inline void close_now(socket_t socket) {
#ifdef _WIN32
  ::closesocket(socket);
#else
  ::close(socket);
#endif
}

}  // namespace emberkeep::socket_calls
