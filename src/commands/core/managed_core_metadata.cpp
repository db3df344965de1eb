/*
 * Reads and parses a server's core.json, keeping a missing file apart from one that cannot be
 * used.
 */
#include "commands/core/managed_core_metadata.h"

#include "commands/models/json_reader.h"
#include "commands/storage/file_helpers.h"
#include "platform/utf8_path.h"

namespace emberkeep {

Result<std::optional<CoreMetadata>> read_managed_core_metadata(const ServerInstance& server) {
  const auto with_cause = [](const std::string& cause) {
    return fail("서버 폴더의 core.json을 읽지 못했습니다: " + cause);
  };
  const auto text = read_text_file_if_present(path_from_utf8(server.path) / "core.json");
  if (!text) return with_cause(text.error());
  // The result tells whether reading worked, the optional whether there was a file: a missing one
  // is a success without a value.
  if (!*text) return std::nullopt;
  auto metadata = read_json_text<CoreMetadata>(**text);
  if (!metadata) return with_cause(metadata.error());
  return std::move(*metadata);
}

}  // namespace emberkeep
