#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace emberkeep {

/// The text value `value_name` of each subkey of `key` (a path below HKEY_LOCAL_MACHINE, read in its 64-bit
/// view, then below HKEY_CURRENT_USER), as UTF-8, in the registry's order; subkeys without that value are
/// left out. Systems without a registry have none.
[[nodiscard]] std::vector<std::string> registry_subkey_values(std::string_view key,
                                                              std::string_view value_name);

}  // namespace emberkeep
