#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "platform/child_process.h"
#include "platform/file_descriptor.h"
#include "platform/launch.h"
#include "platform/result.h"

namespace emberkeep {

/// The reading end of a child's standard output or standard error.
class OutputPipe {
 public:
  explicit OutputPipe(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

  /// Blocks until there is output and gives the number of bytes put into `buffer`: 0 at the stream's end.
  [[nodiscard]] Result<size_t> read(std::span<char> buffer) const;

  [[nodiscard]] const FileDescriptor& descriptor() const { return descriptor_; }

 private:
  FileDescriptor descriptor_;
};

struct SpawnedProcess {
  std::shared_ptr<ChildProcess> process;
  OutputPipe standard_output;
  OutputPipe standard_error;
};

/// Starts `launch` in `working_folder` (empty: this process's own) in a process group of its own, with a pipe
/// on each of its three standard streams and no other descriptor of this process.
/// From the first call on, this process ignores SIGPIPE; children do not inherit that.
[[nodiscard]] Result<SpawnedProcess> spawn_process(const Launch& launch,
                                                   const std::filesystem::path& working_folder = {});

struct CapturedOutput {
  std::string standard_output;
  std::string standard_error;
};

/// Runs `launch` without input and gives what it printed (the first megabyte of each stream), whatever its
/// exit code. Fails when it cannot be started or outlasts `limit`. Nothing of its group is left running.
[[nodiscard]] Result<CapturedOutput> run_and_capture(const Launch& launch, std::chrono::milliseconds limit);

}  // namespace emberkeep
