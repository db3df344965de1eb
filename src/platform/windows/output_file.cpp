#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/windows/windows_error.h"

namespace emberkeep {

Result<OutputFile> OutputFile::create_new(const Path& path) {
  // CREATE_NEW fails on anything at the path, a link included. The C runtime's descriptor takes the handle
  // over, so that `FileDescriptor` writes and closes it as on Linux; binary, so "\n" stays one byte.
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(windows::last_windows_error_text());
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
  if (descriptor < 0) {
    ::CloseHandle(handle);
    return fail("the C runtime has no descriptor left");
  }
  return OutputFile(FileDescriptor(descriptor));
}

// Windows writes back on its own; the flush at the end waits for it all.
void OutputFile::start_writing_back() {
  written_back_ = written_;
}

}  // namespace emberkeep
