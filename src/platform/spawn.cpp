#include "platform/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <tuple>

#include "platform/child_locale.h"
#include "platform/os_error.h"
#include "platform/posix_launch.h"
#include "platform/process_group.h"

namespace emberkeep {
namespace {

constexpr size_t k_capture_limit = 1 << 20;
constexpr int k_capture_poll_ms = 50;
constexpr std::chrono::seconds k_exit_wait{2};

struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

Result<Pipe> open_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return fail(last_os_error_text());
  return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

/// Starts `launch` with new pipes for its output. With closed `input` ends it has no input.
Result<SpawnedProcess> spawn_with_input(const Launch& launch, const Path& working_folder, Pipe input) {
  EK_TRY_ASSIGN(Pipe output, open_pipe());
  EK_TRY_ASSIGN(Pipe error, open_pipe());
  StandardStreams streams{std::move(input.read_end), std::move(output.write_end), std::move(error.write_end)};
  EK_TRY_ASSIGN(const pid_t leader,
                start_session_leader(with_usable_locale(launch), working_folder, std::move(streams)));
  EK_TRY_ASSIGN(auto process, ProcessGroup::adopt(leader, std::move(input.write_end)));
  return SpawnedProcess{std::move(process), OutputPipe(std::move(output.read_end)),
                        OutputPipe(std::move(error.read_end))};
}

/// Adds what `pipe` has ready to `text`, and takes `watch` out of the poll at the end of the stream.
void capture_ready(pollfd& watch, const OutputPipe& pipe, std::string& text) {
  if (watch.revents == 0) return;
  std::array<char, 8192> buffer;
  const size_t size = pipe.read(buffer).value_or(0);
  if (size == 0) watch.fd = -1;
  text.append(buffer.data(), std::min(size, k_capture_limit - text.size()));
}

/// Reads both streams to their ends.
Result<CapturedOutput> capture(const SpawnedProcess& child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array watches{pollfd{.fd = child.standard_output.descriptor().get(), .events = POLLIN},
                     pollfd{.fd = child.standard_error.descriptor().get(), .events = POLLIN}};
  CapturedOutput captured;
  while (watches[0].fd >= 0 || watches[1].fd >= 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail(os_error_text(std::make_error_code(std::errc::timed_out)));
    }
    if (poll(watches.data(), watches.size(), k_capture_poll_ms) <= 0) continue;
    capture_ready(watches[0], child.standard_output, captured.standard_output);
    capture_ready(watches[1], child.standard_error, captured.standard_error);
  }
  return captured;
}

}  // namespace

Result<size_t> OutputPipe::read(std::span<char> buffer) const {
  while (true) {
    const ssize_t size = ::read(descriptor_.get(), buffer.data(), buffer.size());
    if (size >= 0) return static_cast<size_t>(size);
    if (errno != EINTR) return fail(last_os_error_text());
  }
}

Result<SpawnedProcess> spawn_process(const Launch& launch, const Path& working_folder) {
  // Writing to a child that has just ended must be an error, not the end of this process.
  signal(SIGPIPE, SIG_IGN);
  EK_TRY_ASSIGN(Pipe input, open_pipe());
  return spawn_with_input(launch, working_folder, std::move(input));
}

Result<CapturedOutput> run_and_capture(const Launch& launch, std::chrono::milliseconds limit) {
  EK_TRY_ASSIGN(const SpawnedProcess child, spawn_with_input(launch, {}, {}));
  auto captured = capture(child, limit);
  // A program that has closed both streams is normally exiting; it gets a moment to finish doing so.
  if (captured) std::ignore = child.process->wait_for(k_exit_wait);
  std::ignore = child.process->kill();
  std::ignore = child.process->wait_for(k_exit_wait);
  return captured;
}

}  // namespace emberkeep
