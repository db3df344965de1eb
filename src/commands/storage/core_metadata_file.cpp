/*
 * Reads and writes a server's core.json, both ways taking the path from one helper so that they
 * cannot come to differ. Reading goes through `read_text_file`, so invalid UTF-8 fails before any
 * JSON is parsed.
 */
#include "commands/storage/core_metadata_file.h"

#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

Path core_metadata_path(const ServerInstance& server) {
  return path_from_utf8(server.path) / "core.json";
}

}  // namespace

Result<CoreMetadata> read_core_metadata(const ServerInstance& server) {
  EK_TRY_ASSIGN(const std::string text, read_text_file(core_metadata_path(server)));
  return read_json_text<CoreMetadata>(text);
}

Result<> write_core_metadata(const ServerInstance& server, const CoreMetadata& metadata) {
  return write_json_atomic(core_metadata_path(server), metadata);
}

}  // namespace emberkeep
