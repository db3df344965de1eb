#include "platform/registry_values.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace emberkeep {
namespace {

/// The text (REG_SZ, or REG_EXPAND_SZ expanded) of `value_name` in `key`; none for anything else.
std::optional<std::string> text_value(HKEY key, const std::wstring& value_name) {
  DWORD size = 0;
  // REG_SZ takes in an expanded REG_EXPAND_SZ too; asking for the latter by itself would keep it unexpanded.
  const DWORD flags = RRF_RT_REG_SZ;
  if (::RegGetValueW(key, nullptr, value_name.c_str(), flags, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegGetValueW(key, nullptr, value_name.c_str(), flags, nullptr, text.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(::wcsnlen(text.c_str(), text.size()));
  return windows::utf8_of(text);
}

void add_values(HKEY root, REGSAM view, const std::wstring& key_path, const std::wstring& value_name,
                std::vector<std::string>& values) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, key_path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
  for (DWORD index = 0; index < 10'000; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    HKEY subkey = nullptr;
    if (::RegOpenKeyExW(key, name, 0, KEY_READ | view, &subkey) != ERROR_SUCCESS) continue;
    if (auto value = text_value(subkey, value_name); value && !value->empty()) values.push_back(*value);
    ::RegCloseKey(subkey);
  }
  ::RegCloseKey(key);
}

}  // namespace

std::vector<std::string> registry_subkey_values(std::string_view key, std::string_view value_name) {
  std::vector<std::string> values;
  const auto key_path = windows::utf16_of(key);
  const auto name = windows::utf16_of(value_name);
  if (!key_path || !name) return values;
  add_values(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, *key_path, *name, values);
  add_values(HKEY_CURRENT_USER, 0, *key_path, *name, values);
  return values;
}

}  // namespace emberkeep
