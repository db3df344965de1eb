#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Edits of a block-style YAML text that leave every line they do not concern as it was, comments included.
namespace emberkeep {

/// One key of a mapping and its new value: a scalar or the items of a sequence, each as it is to be written.
struct YamlAssignment {
  using Value = std::variant<std::string, std::vector<std::string>>;
  std::string key;
  Value value;
};

/// `text` with the mapping at `keys` (created at the end of its parent where missing) holding `assignment`:
/// an existing key's value is replaced on its own lines, keeping its indentation and any trailing comment of
/// a one-line scalar; a missing key is added at the end of the mapping with the mapping's indentation. A list
/// becomes a block sequence. None when the text has no shape that allows such an edit (a flow-style mapping
/// or a block scalar in the way, for example); the caller checks what the edited text parses to.
[[nodiscard]] std::optional<std::string> edit_yaml_text(const std::string& text,
                                                        std::span<const std::string> keys,
                                                        const YamlAssignment& assignment);

}  // namespace emberkeep
