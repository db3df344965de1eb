#include "platform/output_file.h"

#include <fcntl.h>

#include <tuple>

#include "platform/os_error.h"

namespace emberkeep {

Result<OutputFile> OutputFile::create_new(const Path& path) {
  FileDescriptor descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!descriptor) return fail(last_os_error_text());
  return OutputFile(std::move(descriptor));
}

void OutputFile::start_writing_back() {
  // Only a hint: a failure shows in the flush that follows.
  std::ignore = ::sync_file_range(descriptor_.get(), static_cast<off_t>(written_back_),
                                  static_cast<off_t>(written_ - written_back_), SYNC_FILE_RANGE_WRITE);
  written_back_ = written_;
}

}  // namespace emberkeep
