#include "commands/settings/yaml_document.h"

#include "commands/models/text.h"
#include "commands/settings/yaml_scalar_text.h"
#include "commands/settings/yaml_tree.h"
#include "commands/settings/yaml_values.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

Path beside(const Path& target, std::string_view suffix) {
  return target.parent_path() /
         path_from_utf8("." + target.filename().string() + ".emberkeep." + std::string(suffix));
}

/// The text that goes into the file, checked to parse back to the tree.
Result<std::string> text_to_write(const YamlDocument& document) {
  if (document.text) {
    const Result<YAML::Node> edited = parse_yaml_text(*document.text);
    if (edited && same_yaml_tree(*edited, document.root)) return *document.text;
  }
  const Result<std::string> emitted = emit_yaml_tree(document.root);
  if (!emitted) return fail("YAML 설정을 만들지 못했습니다: " + emitted.error());
  const Result<YAML::Node> reparsed = parse_yaml_text(*emitted);
  if (!reparsed) return fail("저장할 YAML 설정 검증에 실패했습니다: " + reparsed.error());
  if (!same_yaml_tree(*reparsed, document.root)) {
    return fail("저장할 YAML 설정 검증에 실패했습니다: 다시 읽은 값이 저장할 값과 다릅니다.");
  }
  return emitted;
}

}  // namespace

Path yaml_temporary_path(const Path& target) {
  return beside(target, "tmp");
}

Path yaml_previous_path(const Path& target) {
  return beside(target, "previous");
}

// A save that stopped between moving the file aside and putting the new one in place left only the previous
// copy: that copy is the file, and it is never deleted while the file itself is missing.
Result<> restore_yaml_previous_copy(const Path& target) {
  const Path previous = yaml_previous_path(target);
  if (path_exists(target) || !path_exists(previous)) return {};
  return rename_path(previous, target);
}

Result<YamlDocument> read_yaml_document(const Path& path) {
  EK_TRY(restore_yaml_previous_copy(path));
  if (!path_exists(path)) return YamlDocument{.root = YAML::Node(YAML::NodeType::Map)};
  const Result<std::string> text = read_text_file(path);
  if (!text) return fail(path.string() + " 파일을 읽지 못했습니다: " + text.error());
  if (is_blank(*text)) return YamlDocument{.root = YAML::Node(YAML::NodeType::Map), .text = *text};
  Result<YAML::Node> root = parse_yaml_text(*text);
  if (!root) return fail(path.string() + " YAML 형식이 올바르지 않습니다: " + root.error());
  if (!root->IsMap()) return fail(path.string() + " YAML 최상위 값이 객체가 아닙니다.");
  // Such a text is written out whole anyway, with each alias as a copy of its own.
  if (has_yaml_anchors(*text)) return YamlDocument{.root = unshared_yaml_copy(*root), .text = *text};
  return YamlDocument{.root = *root, .text = *text};
}

Result<YAML::Node> yaml_mapping_at_or_create(YamlDocument& document, std::span<const std::string> keys) {
  if (!document.root.IsMap()) document.root.reset(YAML::Node(YAML::NodeType::Map));
  YAML::Node current = document.root;
  for (const std::string& key : keys) {
    const std::optional<YAML::Node> value = yaml_value_at(current, key);
    if (!value) {
      const YAML::Node child(YAML::NodeType::Map);
      current.force_insert(yaml_key_node(key), child);
      current.reset(child);
    } else if (!value->IsMap()) {
      return fail("YAML의 '" + key + "' 항목이 객체가 아니어서 안전하게 수정할 수 없습니다.");
    } else {
      current.reset(*value);
    }
  }
  if (!current.IsMap()) return fail("YAML 설정 영역을 만들지 못했습니다.");
  return current;
}

Result<> write_yaml_document(const Path& path, const YamlDocument& document) {
  const Path folder = path.parent_path();
  if (folder.empty()) return fail("설정 파일의 상위 폴더를 확인할 수 없습니다.");
  EK_TRY(create_folders(folder));
  EK_TRY_ASSIGN(const std::string text, text_to_write(document));
  if (path.filename().empty()) return fail("설정 파일 이름을 확인할 수 없습니다.");

  const Path temporary = yaml_temporary_path(path);
  EK_TRY(remove_file(temporary));
  EK_TRY(restore_yaml_previous_copy(path));
  // Left by an older way of saving, and no longer needed once the file itself is there.
  EK_TRY(remove_file(yaml_previous_path(path)));
  return write_file_atomic(path, text, temporary);
}

}  // namespace emberkeep
