#pragma once

#include <optional>
#include <span>
#include <string>

#include <yaml-cpp/yaml.h>

#include "platform/files.h"
#include "platform/result.h"

// Paper's YAML files as they are read, changed and written back. The tree decides what the file holds; the
// text follows each change where it can, so that what the editor does not manage (comments included) stays.
namespace emberkeep {

struct YamlDocument {
  /// Always a mapping.
  YAML::Node root;
  /// The file's text with every change made so far; none when the tree has to be written out whole (a new
  /// file, or a change that the text's shape allows no safe edit for).
  std::optional<std::string> text;
};

/// The temporary file and the previous copy beside `target`: ".<name>.emberkeep.tmp" and ".previous".
[[nodiscard]] Path yaml_temporary_path(const Path& target);
[[nodiscard]] Path yaml_previous_path(const Path& target);

/// Puts back the previous copy that an interrupted save left in place of a missing file. Does nothing while
/// the file is there or when there is no such copy.
[[nodiscard]] Result<> restore_yaml_previous_copy(const Path& target);

/// The document in the file; an empty mapping without text when there is no file. A previous copy that an
/// interrupted save left in place of a missing file is put back first. Fails when the file cannot be read,
/// is no YAML, holds several documents or has anything but a mapping at the top.
[[nodiscard]] Result<YamlDocument> read_yaml_document(const Path& path);

/// The mapping at `keys` in the tree, each missing one added as an empty mapping at the end of its parent;
/// a root that is no mapping is replaced by an empty one first. Fails, naming the key, when a value on the
/// way is no mapping. Leaves the text alone.
[[nodiscard]] Result<YAML::Node> yaml_mapping_at_or_create(YamlDocument& document,
                                                           std::span<const std::string> keys);

/// Writes the document over `path`, creating its folders: the edited text when it parses to the tree, else
/// the tree written out whole, which must parse back to itself. The file is replaced in one rename of a
/// synced temporary file, so it holds the old or the new text whole at every moment; a failure before that
/// rename leaves it unchanged.
[[nodiscard]] Result<> write_yaml_document(const Path& path, const YamlDocument& document);

}  // namespace emberkeep
