#include "platform/thread_name.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

// The Windows side of thread_name.h: the thread's description, which has no length limit. The call is looked
// up at run time, since Windows 10 gained it only with version 1607.
namespace emberkeep {

size_t thread_name_limit() {
  return 0;
}

void name_this_thread(std::string_view name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
  const auto wide = windows::utf16_of(name);
  if (set_description == nullptr || !wide) return;
  static_cast<void>(set_description(::GetCurrentThread(), wide->c_str()));
}

}  // namespace emberkeep
