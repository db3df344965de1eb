#pragma once

#include <string_view>
#include <utility>

#include "platform/result.h"

namespace emberkeep {

/// Owns one open descriptor and closes it. For the platform layer's own use.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor() { close(); }

  [[nodiscard]] int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }

  /// Does nothing when already closed.
  void close();

  /// Hands the descriptor over to the caller, who closes it.
  [[nodiscard]] int release() { return std::exchange(descriptor_, -1); }

  /// Writes every byte, going on after interruptions and short writes.
  [[nodiscard]] Result<> write_all(std::string_view bytes) const;

 private:
  int descriptor_ = -1;
};

}  // namespace emberkeep
