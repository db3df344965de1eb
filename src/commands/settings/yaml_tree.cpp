#include "commands/settings/yaml_tree.h"

#include <sstream>

#include <yaml-cpp/eventhandler.h>

#include "commands/models/utf8.h"

namespace emberkeep {
namespace {

/// Notes any anchor or alias in the events of a document.
class AnchorFinder : public YAML::EventHandler {
 public:
  bool found = false;

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { note(anchor); }
  void OnAlias(const YAML::Mark&, YAML::anchor_t) override { found = true; }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, const std::string&) override {
    note(anchor);
  }
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    note(anchor);
  }
  void OnSequenceEnd() override {}
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    note(anchor);
  }
  void OnMapEnd() override {}

 private:
  void note(YAML::anchor_t anchor) { found = found || anchor != YAML::NullAnchor; }
};

const std::string& plain_or_own(const std::string& tag) {
  static const std::string plain = "?";
  return tag.empty() ? plain : tag;
}

void emit_tag(YAML::Emitter& out, const std::string& tag) {
  if (!tag.empty() && tag != "?" && tag != "!") out << YAML::VerbatimTag(tag);
}

void emit_node(YAML::Emitter& out, const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Map:
      emit_tag(out, node.Tag());
      out << YAML::Block << YAML::BeginMap;
      for (auto entry = node.begin(); entry != node.end(); ++entry) {
        out << YAML::Key;
        emit_node(out, entry->first);
        out << YAML::Value;
        emit_node(out, entry->second);
      }
      out << YAML::EndMap;
      return;
    case YAML::NodeType::Sequence:
      emit_tag(out, node.Tag());
      out << YAML::Block << YAML::BeginSeq;
      for (const YAML::Node& item : node) emit_node(out, item);
      out << YAML::EndSeq;
      return;
    case YAML::NodeType::Scalar:
      emit_tag(out, node.Tag());
      if (node.Tag() == "!") out << YAML::DoubleQuoted;
      out << node.Scalar();
      return;
    default:
      out << YAML::Null;
  }
}

}  // namespace

Result<YAML::Node> parse_yaml_text(const std::string& text) {
  std::vector<YAML::Node> documents;
  try {
    documents = YAML::LoadAll(text);
  } catch (const YAML::Exception& error) {
    return fail(error.what());
  }
  if (documents.size() > 1) return fail("YAML 문서가 둘 이상입니다.");
  if (documents.empty() || documents.front().IsNull()) return YAML::Node(YAML::NodeType::Map);
  return documents.front();
}

bool has_yaml_anchors(const std::string& text) {
  std::istringstream stream(text);
  AnchorFinder finder;
  try {
    YAML::Parser parser(stream);
    while (!finder.found && parser.HandleNextDocument(finder)) {
    }
  } catch (const YAML::Exception&) {
    return true;
  }
  return finder.found;
}

YAML::Node unshared_yaml_copy(const YAML::Node& node) {
  YAML::Node copy;
  switch (node.Type()) {
    case YAML::NodeType::Map:
      copy = YAML::Node(YAML::NodeType::Map);
      for (auto entry = node.begin(); entry != node.end(); ++entry) {
        copy.force_insert(unshared_yaml_copy(entry->first), unshared_yaml_copy(entry->second));
      }
      break;
    case YAML::NodeType::Sequence:
      copy = YAML::Node(YAML::NodeType::Sequence);
      for (const YAML::Node& item : node) copy.push_back(unshared_yaml_copy(item));
      break;
    case YAML::NodeType::Scalar:
      copy = YAML::Node(node.Scalar());
      break;
    default:
      return copy;
  }
  copy.SetTag(node.Tag());
  copy.SetStyle(node.Style());
  return copy;
}

bool same_yaml_tree(const YAML::Node& left, const YAML::Node& right) {
  if (left.Type() != right.Type()) return false;
  switch (left.Type()) {
    case YAML::NodeType::Scalar:
      return left.Scalar() == right.Scalar() && plain_or_own(left.Tag()) == plain_or_own(right.Tag());
    case YAML::NodeType::Sequence:
    case YAML::NodeType::Map: {
      if (left.size() != right.size() || plain_or_own(left.Tag()) != plain_or_own(right.Tag())) return false;
      for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
        if (left.IsMap() ? !same_yaml_tree(l->first, r->first) || !same_yaml_tree(l->second, r->second)
                         : !same_yaml_tree(*l, *r)) {
          return false;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

Result<std::string> emit_yaml_tree(const YAML::Node& root) {
  YAML::Emitter out;
  try {
    emit_node(out, root);
  } catch (const YAML::Exception& error) {
    return fail(error.what());
  }
  if (!out.good()) return fail(out.GetLastError());
  std::string text = std::string(out.c_str()) + "\n";
  if (!is_valid_utf8(text)) return fail("UTF-8 텍스트가 아닙니다.");
  return text;
}

}  // namespace emberkeep
