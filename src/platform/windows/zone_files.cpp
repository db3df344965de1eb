/*
 * Points the date library at a folder of zone files. The files are checked first, then a narrow
 * name for the folder is found, and only then is the library told, so a failure leaves its setting
 * unchanged.
 */
#include "platform/windows/zone_files.h"

#include <windows.h>

#include <date/tz.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"

namespace emberkeep::windows {
namespace {

/// `text` in the code page the C runtime opens narrow names with, when every character of it has a place
/// there.
std::optional<std::string> in_narrow_code_page(const std::wstring& text) {
  if (text.empty()) return std::string();
  const UINT page = ::GetACP();
  // For CP_UTF8 Windows accepts neither WC_NO_BEST_FIT_CHARS nor a pointer for lost characters, so
  // the call below would fail.
  if (page == CP_UTF8) return utf8_of(text);
  BOOL lost = FALSE;
  const int size = static_cast<int>(text.size());
  // Without WC_NO_BEST_FIT_CHARS a character could turn into a similar one with `lost` still
  // unset, and the name would mean another folder.
  const int length =
      ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &lost);
  if (length <= 0 || lost) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, text.data(), size, narrow.data(), length, nullptr, &lost);
  return lost ? std::nullopt : std::optional(narrow);
}

/// The folder's name as the library can open it: its own, or else its short (8.3) name.
Result<std::string> narrow_name_of(const Path& folder) {
  const std::wstring wide = folder.wstring();
  if (auto name = in_narrow_code_page(wide)) return *name;
  std::wstring short_name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetShortPathNameW(wide.c_str(), short_name.data(), static_cast<DWORD>(short_name.size()));
    if (length == 0) return fail(last_windows_error_text());
    // On success the length leaves out the terminating null; for a buffer too small it is the size
    // needed, null included. A short name of 299 units first gives 300, the buffer grows to 300,
    // and the next call gives 299.
    if (length < short_name.size()) {
      short_name.resize(length);
      break;
    }
    short_name.resize(length);
  }
  // A volume may keep no short names, and then the long name comes back, so the result is checked
  // again.
  if (auto name = in_narrow_code_page(short_name)) return *name;
  return fail("the folder " + utf8_of_path(folder) + " has no name that the system's code page can hold");
}

}  // namespace

Result<Path> shipped_zone_folder() {
  EK_TRY_ASSIGN(const Path executable, executable_path());
  return executable.parent_path() / L"tzdata";
}

Result<> use_zone_files(const Path& folder) {
  for (const wchar_t* name : {L"version", L"windowsZones.xml", L"northamerica"}) {
    if (!is_file(folder / name)) {
      return fail("the zone files are missing: no " + utf8_of_path(folder / name));
    }
  }
  EK_TRY_ASSIGN(const std::string name, narrow_name_of(folder));
  date::set_install(name);
  return {};
}

Result<> use_shipped_zone_files() {
  EK_TRY_ASSIGN(const Path folder, shipped_zone_folder());
  return use_zone_files(folder);
}

}  // namespace emberkeep::windows
