#pragma once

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

  [[nodiscard]] Result<> write(std::string_view bytes) { return descriptor_.write_all(bytes); }

 private:
  explicit OutputFile(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

  FileDescriptor descriptor_;
};

}  // namespace emberkeep
