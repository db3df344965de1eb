#include "main/desktop_module.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file_descriptor.h"
#include "platform/os_error.h"
#include "shell/asset_table.h"

namespace emberkeep {

AssetTable embedded_desktop_module();

namespace {

bool has_display_variable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

using ConnectToDesktop = Desktop* (*)(const char*);

/// The module's entry point. The module is written to an anonymous file: the executable stays the only file
/// that an update replaces, and the module always matches it.
Result<ConnectToDesktop> load_module() {
  const AssetTable table = embedded_desktop_module();
  if (table.empty()) return fail("the desktop module is missing");
  EK_TRY_ASSIGN(const std::string bytes, decompress_asset(table.front()));
  const FileDescriptor file(::memfd_create("emberkeep-desktop", MFD_CLOEXEC));
  if (!file) return fail(last_os_error_text());
  for (size_t written = 0; written < bytes.size();) {
    const ssize_t size = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (size < 0) return fail(last_os_error_text());
    written += static_cast<size_t>(size);
  }
  // Kept loaded until the process ends.
  void* module = ::dlopen(("/proc/self/fd/" + std::to_string(file.get())).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return fail(::dlerror());
  auto* connect = reinterpret_cast<ConnectToDesktop>(::dlsym(module, "emberkeep_connect_to_desktop"));
  if (connect == nullptr) return fail(::dlerror());
  return connect;
}

}  // namespace

std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name) {
  if (!has_display_variable()) return nullptr;
  const auto connect = load_module();
  if (!connect) {
    std::fprintf(stderr, "Emberkeep: 창 모듈을 불러오지 못해 창 없이 실행합니다: %s\n",
                 connect.error().c_str());
    return nullptr;
  }
  return std::unique_ptr<Desktop>((*connect)(application_name.c_str()));
}

}  // namespace emberkeep
