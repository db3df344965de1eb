#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// A file that is written piece by piece and closed when this is destroyed.
class OutputFile {
 public:
  /// Fails when anything, even a link, exists at `path`.
  [[nodiscard]] static Result<OutputFile> create_new(const Path& path);

  [[nodiscard]] Result<> write(std::string_view bytes) {
    written_ += bytes.size();
    return descriptor_.write_all(bytes);
  }

  /// Asks the system to begin sending what was written since the last call to the disk, without waiting
  /// for it, so that a flush of the whole file at its end has less left to wait for. Does nothing where the
  /// system has no such call.
  void start_writing_back();

 private:
  explicit OutputFile(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

  FileDescriptor descriptor_;
  std::uint64_t written_ = 0;
  std::uint64_t written_back_ = 0;
};

}  // namespace emberkeep
