/*
 * Derives JSON keys from a comma-separated list of field names, dropping spaces and underscores.
 */
#include "commands/models/record.h"

namespace emberkeep {

std::vector<std::string> keys_of_field_names(std::string_view field_names) {
  std::vector<std::string> keys(1);
  char previous = ',';
  for (const char character : field_names) {
    if (character == ',') {
      keys.emplace_back();
    } else if (character != ' ' && character != '_') {
      // "ram_mb" gives "ramMb"; a digit or capital after an underscore stays as it is.
      const bool starts_word = previous == '_' && character >= 'a';
      keys.back() += starts_word ? static_cast<char>(character - 'a' + 'A') : character;
    }
    previous = character;
  }
  return keys;
}

}  // namespace emberkeep
