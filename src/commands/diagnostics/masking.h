#pragma once

#include <string>

namespace emberkeep {

/// `text` without user folders, IPv4 addresses and the values of token, secret, password and API-key
/// settings. No mask reaches across white space, so a log can be masked line by line.
[[nodiscard]] std::string mask_personal_data(std::string text);

}  // namespace emberkeep
