#include "platform/registry_values.h"

namespace emberkeep {

std::vector<std::string> registry_subkey_values(std::string_view, std::string_view) {
  return {};
}

}  // namespace emberkeep
