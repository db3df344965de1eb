/*
 * Installs a jar that the user supplies as server.jar, either from a path or from bytes in memory.
 * Both routes check the jar, back up the current one, replace it and then write the unmanaged
 * core.json; the first failure ends the run.
 */
#include "commands/core/external_jars.h"

#include "commands/core/jar_validation.h"
#include "commands/core/server_jar.h"
#include "commands/models/utf8.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/core_metadata_file.h"
#include "platform/environment.h"
#include "platform/utf8_path.h"

namespace emberkeep {

Result<> install_custom_jar_from_path(const ServerInstance& server, const Path& jar_path) {
  EK_TRY(validate_jar_file(jar_path));
  EK_TRY(backup_server_jar(server));
  // When this fails, core.json still describes the old jar, since it is rewritten only after the
  // replacement.
  EK_TRY(copy_over_server_jar(jar_path, server));
  return write_core_metadata(server, unmanaged_core_metadata(server));
}

Result<> install_custom_jar_from_bytes(const ServerInstance& server, std::string_view file_name,
                                       std::string_view bytes) {
  EK_TRY(require_jar_file_name(file_name));
  EK_TRY(validate_jar_bytes(bytes));
  // Comes after both checks, so a rejected jar leaves no new folder behind.
  EK_TRY(create_folders(path_from_utf8(server.path)));
  EK_TRY(backup_server_jar(server));
  EK_TRY(write_file_atomic(server_jar_path(server), bytes));
  return write_core_metadata(server, unmanaged_core_metadata(server));
}

Result<> install_external_jar_from_env(const ServerInstance& server) {
  const auto jar_path = environment_variable("EMBERKEEP_EXTERNAL_JAR");
  // Text that is not valid UTF-8 gets the same error as an unset variable, before it is turned
  // into a path.
  if (!jar_path || !is_valid_utf8(*jar_path)) {
    return fail("외부 JAR 경로가 없습니다. 서버 생성 화면에서 JAR 경로를 입력하세요.");
  }
  return install_custom_jar_from_path(server, path_from_utf8(*jar_path));
}

Result<> write_installer_core_metadata(const ServerInstance& server) {
  return write_core_metadata(server, unmanaged_core_metadata(server));
}

}  // namespace emberkeep
