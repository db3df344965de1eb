/*
 * Checks changes to single values in a YAML file that keep the rest of its text, comments and
 * layout included. The edit replaces the lines of the value where that is possible; otherwise the
 * parsed tree is written out whole, which keeps the data but loses the comments. Most cases go
 * through a real file, from reading the document over changing the section to writing it back, and
 * the list cases call the text edit directly.
 */
#include "commands/settings/yaml_text_edit.h"

#include <gmock/gmock.h>

#include "commands/settings/anti_xray_settings.h"
#include "commands/settings/yaml_document.h"
#include "commands/settings/yaml_tree.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

// The path of the section from the root of the document, outermost key first.
const std::vector<std::string> k_keys = {"anticheat", "anti-xray"};

/// What a file holds after its section's "enabled" was switched off.
std::string disabled(const std::string& text) {
  // Goes through the disk on purpose, so the text returned is what a later reader of the file
  // would get.
  const Sandbox sandbox;
  const Path file = sandbox.write("paper-world.yml", text);
  YamlDocument document = must(read_yaml_document(file));
  must(disable_anti_xray_section(document, k_keys));
  must(write_yaml_document(file, document));
  return sandbox.read(file);
}

TEST(YamlTextEdit, ChangesOnlyTheLinesOfTheValue) {
  // A missing section goes behind the last line with content, ahead of blank lines and comments at
  // the end, and takes over the file's indentation: "b" four blanks deep gives 4 and 8 for the new
  // keys. A missing key goes to the end of its section, before a comment that belongs to the next
  // key. A replaced value may span lines, as a list does, and takes its tag or quotes with it,
  // while a comment behind it and the blanks before it stay.
  const std::pair<std::string, std::string> cases[] = {
      // A missing section, key or file end.
      {"", "anticheat:\n  anti-xray:\n    enabled: false\n"},
      {"   \n", "   \nanticheat:\n  anti-xray:\n    enabled: false\n"},
      {"# only a comment", "# only a comment\nanticheat:\n  anti-xray:\n    enabled: false\n"},
      {"a: 1 # one\n\n# tail\n", "a: 1 # one\nanticheat:\n  anti-xray:\n    enabled: false\n\n# tail\n"},
      {"a:\n    b: 1", "a:\n    b: 1\nanticheat:\n    anti-xray:\n        enabled: false\n"},
      {"anticheat:\n  other: x\nb: 2\n", "anticheat:\n  other: x\n  anti-xray:\n    enabled: false\nb: 2\n"},
      {"anticheat:\n  anti-xray:\n    engine-mode: 2\n  # about obfuscation\n  obfuscation: {}\n",
       "anticheat:\n  anti-xray:\n    engine-mode: 2\n    enabled: false\n  # about obfuscation\n  "
       "obfuscation: {}\n"},
      // Values of every shape, on the key's line or below it.
      {"anticheat:\n  anti-xray:\n    enabled:   true   # keep\n",
       "anticheat:\n  anti-xray:\n    enabled:   false   # keep\n"},
      {"anticheat:\n  anti-xray:\n    enabled: \"yes # no\" # c\n",
       "anticheat:\n  anti-xray:\n    enabled: false # c\n"},
      {"anticheat:\n  anti-xray:\n    enabled: 'it''s'\n", "anticheat:\n  anti-xray:\n    enabled: false\n"},
      {"anticheat:\n  anti-xray:\n    enabled: !!bool true\n",
       "anticheat:\n  anti-xray:\n    enabled: false\n"},
      {"anticheat:\n  anti-xray:\n    enabled: # c\n      - a\n      - b\n    x: 1\n",
       "anticheat:\n  anti-xray:\n    enabled: false # c\n    x: 1\n"},
      {"anticheat:\n  anti-xray:\n    enabled:\n    x: 1\n",
       "anticheat:\n  anti-xray:\n    enabled: false\n    x: 1\n"},
      {"anticheat:\n  anti-xray:\n    enabled: [a,\n      b]\n    x: 1\n",
       "anticheat:\n  anti-xray:\n    enabled: false\n    x: 1\n"},
      {"anticheat:\n  anti-xray:\n    \"enabled\" : true\n",
       "anticheat:\n  anti-xray:\n    \"enabled\" : false\n"},
      // Line ends and marks of the file stay.
      {"anticheat:\r\n  anti-xray:\r\n    enabled: true\r\n",
       "anticheat:\r\n  anti-xray:\r\n    enabled: false\r\n"},
      {"\xEF\xBB\xBF"
       "anticheat:\n  anti-xray:\n    enabled: true",
       "\xEF\xBB\xBF"
       "anticheat:\n  anti-xray:\n    enabled: false"},
      {"---\na: 1\n", "---\na: 1\nanticheat:\n  anti-xray:\n    enabled: false\n"},
  };
  // A value replaced in place adds no line end, so a file that ended without one still does; CRLF,
  // a byte order mark and a leading "---" survive too.
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(disabled(text), expected) << text;
  }
}

TEST(YamlTextEdit, WritesTheTreeOutWholeWhereTheTextAllowsNoSafeEdit) {
  // In turn: a flow mapping around the section, the section itself as a flow mapping, a block
  // scalar, a value whose anchor is used elsewhere, a section that is just an alias, and an
  // explicit document end. Replacing "&on true" would leave "*on" without its anchor, and lines
  // added behind "..." would lie outside the document.
  const std::string cases[] = {
      "# c\nanticheat: {anti-xray: {enabled: true}}\n",
      "# c\nanticheat:\n  anti-xray: {enabled: true}\n",
      "# c\nanticheat:\n  anti-xray:\n    enabled: |\n      true\n",
      "# c\nanticheat:\n  anti-xray:\n    enabled: &on true\n  copy: *on\n",
      "# c\nbase: &base\n  enabled: true\nanticheat:\n  anti-xray: *base\n",
      "# c\na: 1\n...\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const std::string written = disabled(text);
    // Writing out the tree drops comments, so the missing "# c" is the sign that the text edit was
    // not used.
    EXPECT_THAT(written, testing::Not(testing::HasSubstr("# c")));
    // The result is parsed, not compared as text, because the layout the YAML library chooses does
    // not matter here.
    const YAML::Node root = must(parse_yaml_text(written));
    EXPECT_EQ(root["anticheat"]["anti-xray"]["enabled"].Scalar(), "false");
  }
  // What an alias stood for keeps its value.
  const YAML::Node root = must(parse_yaml_text(disabled(cases[3])));
  EXPECT_EQ(root["anticheat"]["copy"].Scalar(), "true");
  EXPECT_EQ(must(parse_yaml_text(disabled(cases[4])))["base"]["enabled"].Scalar(), "true");
}

TEST(YamlTextEdit, RewritesAListAsABlockSequenceUnderItsKey) {
  // The items are YAML text already, so the second one brings its own quotes. Written without
  // them, 1 would be read back as a number instead of a string.
  YamlAssignment assignment{"hidden-blocks", std::vector<std::string>{"a", "\"1\""}};
  // A flow list becomes one item per line, starting at the key's own column, and the comment stays
  // on the key's line. An existing block list passes its indentation on, 8 blanks in the second
  // case, and loses the comments between its items, while the blank line after it stays.
  const std::pair<std::string, std::string> cases[] = {
      {"anticheat:\n  anti-xray:\n    hidden-blocks: [x, y] # short\n    z: 1\n",
       "anticheat:\n  anti-xray:\n    hidden-blocks: # short\n    - a\n    - \"1\"\n    z: 1\n"},
      {"anticheat:\n  anti-xray:\n    hidden-blocks:\n        - x\n        # gone with the list\n        - "
       "y\n\n    z: 1\n",
       "anticheat:\n  anti-xray:\n    hidden-blocks:\n        - a\n        - \"1\"\n\n    z: 1\n"},
      {"anticheat:\n  anti-xray:\n    hidden-blocks:\n    - x\n",
       "anticheat:\n  anti-xray:\n    hidden-blocks:\n    - a\n    - \"1\"\n"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(edit_yaml_text(text, k_keys, assignment), expected) << text;
  }
  // An empty list has to be written as [] on the key's line, since a key with nothing after it
  // reads as null.
  assignment.value = std::vector<std::string>{};
  EXPECT_EQ(edit_yaml_text(cases[2].first, k_keys, assignment),
            "anticheat:\n  anti-xray:\n    hidden-blocks: []\n");
}

}  // namespace
}  // namespace emberkeep::test
