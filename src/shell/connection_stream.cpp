/*
 * Lets the HTTP library read and answer one request over a non-blocking socket as if it were
 * blocking. Reads use up the bytes received before the handover and then wait on the socket until
 * one fixed deadline, while each write has its own time limit. A flag owned by the connection is
 * checked around the waits, so that another thread can break the exchange off by setting it and
 * shutting the socket down.
 */
#include "shell/connection_stream.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <cstring>
#include <utility>

#include "shell/socket_calls.h"

namespace emberkeep {
namespace {

void describe_address(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  // For any other address family the text is empty and `port` keeps its value.
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(socket_t socket, std::string received, Clock::time_point read_deadline,
                                   std::chrono::milliseconds write_timeout, const std::atomic<bool>& ended)
    : socket_(socket),
      received_(std::move(received)),
      read_deadline_(read_deadline),
      write_timeout_(write_timeout),
      ended_(ended) {}

bool ConnectionStream::wait_for(short events, int timeout_ms) const {
  short came = 0;
  int ready = 0;
  do {
    ready = socket_calls::poll_one(socket_, events, timeout_ms, came);
  } while (ready < 0 && socket_calls::was_interrupted());
  // The flag is read after the wait, since a shutdown from another thread wakes the poll and may
  // look like readiness. An error reported without the requested event counts as not ready.
  return ready > 0 && !ended_ && (came & events) != 0;
}

// The time left for all reads together, so a client that trickles bytes gains none. Once the
// deadline has passed this is 0, and only data that is already there can still be read.
int ConnectionStream::read_wait_ms() const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(read_deadline_ - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

bool ConnectionStream::is_readable() const {
  if (ended_) return false;
  return received_offset_ < received_.size() || wait_for(POLLIN, read_wait_ms());
}

// The page behind an idle event stream sends nothing, so a readable end of stream means that it is gone.
bool ConnectionStream::is_writable() const {
  if (ended_ || !wait_for(POLLOUT, static_cast<int>(write_timeout_.count()))) return false;
  // Zero is the end of the client's stream; a negative result, as when nothing has arrived, still
  // counts as writable.
  return socket_calls::peek_now(socket_) != 0;
}

// Never mixes the two sources in one call, so it may return less than asked: with 300 bytes
// received and a `size` of 200, the calls yield 200, then 100, and only then read the socket.
ssize_t ConnectionStream::read(char* into, size_t size) {
  if (ended_) return -1;
  if (received_offset_ < received_.size()) {
    const size_t taken = std::min(size, received_.size() - received_offset_);
    std::memcpy(into, received_.data() + received_offset_, taken);
    received_offset_ += taken;
    bytes_read_ += taken;
    // Gives the memory back as soon as it is used up; the offset must return to 0 with it, or it
    // would point past the end of the empty text.
    if (received_offset_ == received_.size()) std::string().swap(received_);
    if (received_.empty()) received_offset_ = 0;
    return static_cast<ssize_t>(taken);
  }
  if (!wait_for(POLLIN, read_wait_ms())) return -1;
  ssize_t count = 0;
  do {
    count = socket_calls::receive_now(socket_, into, size);
  } while (count < 0 && socket_calls::was_interrupted());
  if (count > 0) bytes_read_ += static_cast<uint64_t>(count);
  return count;
}

// May send only a part; the caller gets the count and has to continue from there.
ssize_t ConnectionStream::write(const char* bytes, size_t size) {
  if (!wait_for(POLLOUT, static_cast<int>(write_timeout_.count()))) return -1;
  ssize_t count = 0;
  do {
    count = socket_calls::send_now(socket_, bytes, size);
  } while (count < 0 && socket_calls::was_interrupted());
  return count;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    describe_address(address, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    describe_address(address, ip, port);
  }
}

std::string ConnectionStream::take_unread() {
  std::string unread = received_.substr(received_offset_);
  std::string().swap(received_);
  received_offset_ = 0;
  return unread;
}

}  // namespace emberkeep
