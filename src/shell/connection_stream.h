#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace emberkeep {

/// One request's exchange on an accepted socket, for the library to read and answer: the bytes that came
/// before it was handed over (its head, and perhaps more), then the socket itself until `read_deadline`.
class ConnectionStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  /// Once `ended` is set, every read and write fails.
  ConnectionStream(socket_t socket, std::string received, Clock::time_point read_deadline,
                   std::chrono::milliseconds write_timeout, const std::atomic<bool>& ended);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* into, size_t size) override;
  ssize_t write(const char* bytes, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

  /// Everything handed to the reader so far, head included.
  [[nodiscard]] uint64_t bytes_read() const { return bytes_read_; }
  /// What came before the handover and has not been read: the beginning of the next request.
  [[nodiscard]] std::string take_unread();

 private:
  [[nodiscard]] bool wait_for(short events, int timeout_ms) const;
  [[nodiscard]] int read_wait_ms() const;

  const socket_t socket_;
  std::string received_;
  size_t received_offset_ = 0;
  const Clock::time_point read_deadline_;
  const std::chrono::milliseconds write_timeout_;
  const std::atomic<bool>& ended_;
  uint64_t bytes_read_ = 0;
};

}  // namespace emberkeep
