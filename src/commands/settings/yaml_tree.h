#pragma once

#include <optional>
#include <string>

#include <yaml-cpp/yaml.h>

#include "platform/result.h"

// Whole YAML trees: parsing one document, comparing two, and writing one out without losing what told a
// quoted scalar from a plain one.
namespace emberkeep {

/// The one document of `text`; an empty mapping for a text without any node. Fails with the parser's text,
/// also for a stream of several documents.
[[nodiscard]] Result<YAML::Node> parse_yaml_text(const std::string& text);

/// Whether the text holds an anchor or an alias, which make parts of the tree shared.
[[nodiscard]] bool has_yaml_anchors(const std::string& text);

/// A copy of the tree in which no node is shared: each alias becomes a copy of what its anchor marks, so
/// that a change in one place stays in that place.
[[nodiscard]] YAML::Node unshared_yaml_copy(const YAML::Node& node);

/// Whether both trees have the same shape, key order, tags and scalars; an untagged node and a plain one
/// count as the same.
[[nodiscard]] bool same_yaml_tree(const YAML::Node& left, const YAML::Node& right);

/// The tree as block-style YAML text: quoted scalars stay quoted and every other tag is written out, so that
/// the text parses back to the same tree. Comments are not part of a tree.
[[nodiscard]] Result<std::string> emit_yaml_tree(const YAML::Node& root);

}  // namespace emberkeep
