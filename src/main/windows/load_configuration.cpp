#include <windows.h>

// The executable's load configuration. Its one setting is DependentLoadFlags (the field this header calls
// Reserved1): the DLLs that emberkeep.exe imports are looked for in System32 only (Windows 10 1607 and later),
// so that a bcrypt.dll or CRYPT32.dll lying beside it, neither of them a KnownDLL, is never loaded. The
// linker does not point the image at it: cmake/windows/point_load_configuration.py does after the link,
// finding it by the versions below, which nothing reads.
extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used;
const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64),
    .MajorVersion = 0x4B45,  // "EK"
    .MinorVersion = 0x434C,  // "LC"
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32,
};
}
