#include "platform/path_relations.h"

#include <algorithm>

namespace emberkeep {

Path resolved_path(const Path& path) {
  std::error_code ignored;
  Path resolved;
  // Piece by piece, because a ".." after a missing folder leads back to where links exist again.
  for (const Path& piece : std::filesystem::absolute(path, ignored)) {
    if (piece.empty() || piece == ".") continue;
    resolved = piece == ".." ? resolved.parent_path() : resolved / piece;
    resolved = canonical_path(resolved).value_or(resolved);
  }
  return resolved;
}

bool is_at_or_below(const Path& path, const Path& folder) {
  const Path inner = resolved_path(path);
  const Path outer = resolved_path(folder);
  return !outer.empty() && std::ranges::mismatch(outer, inner).in1 == outer.end();
}

}  // namespace emberkeep
