#include "platform/output_file.h"

#include <fcntl.h>

#include "platform/os_error.h"

namespace emberkeep {

Result<OutputFile> OutputFile::create_new(const Path& path) {
  FileDescriptor descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!descriptor) return fail(last_os_error_text());
  return OutputFile(std::move(descriptor));
}

}  // namespace emberkeep
