/*
 * Creates a server in a fixed order: reserve a name and folder, write the first files, install the
 * core, add the recommended mods for Fabric, and register the entry last. A server therefore
 * enters the registry only after its files and core are in place. When writing or installing
 * fails, the creation record is undone before the error is returned. The reservation lives until
 * the function returns, so a creation waiting for the same place then reads a registry that
 * already has this server.
 */
#include "commands/core/server_creation.h"

#include "commands/core/core_install.h"
#include "commands/core/creation_record.h"
#include "commands/core/external_jars.h"
#include "commands/core/first_files.h"
#include "commands/core/jar_source.h"
#include "commands/core/server_jar.h"
#include "commands/core/server_place.h"
#include "commands/models/cores.h"
#include "commands/mods/mods_transaction.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

// Name and folder come from the reserved place and not from the request, because the reservation
// may have changed the name to make it unique.
ServerInstance new_server_entry(const CreateServerRequest& request, const ServerPlace& place) {
  return {.id = generate_id(place.name),
          .name = place.name,
          .path = place.folder.string(),
          .minecraft_version = request.minecraft_version,
          .core = request.core,
          .core_display_name = core_display_name(request.core),
          .ram_mb = request.ram_mb,
          .port = request.port,
          .status = "stopped",
          .created_at = now_rfc3339(),
          .auto_update = false,
          .update_notifications = true};
}

// Supplied bytes win when the request has both bytes and a path; with neither there is nothing to
// install and the call fails.
Result<> install_supplied_jar(const ServerInstance& server, const CreateServerRequest& request) {
  if (const auto& bytes = request.external_jar_bytes) {
    return install_custom_jar_from_bytes(server, request.external_jar_file_name.value_or(k_server_jar),
                                         {reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  }
  if (request.external_jar_path)
    return install_custom_jar_from_path(server, path_from_utf8(*request.external_jar_path));
  return fail("외부 코어 JAR 경로가 필요합니다.");
}

Result<> install_first_core(const AppHandle& app, const ServerInstance& server,
                            const CreateServerRequest& request) {
  switch (jar_source_of(server.core)) {
    // An installer core gets only its metadata at this point, no jar.
    case JarSource::Installer:
      return write_installer_core_metadata(server);
    case JarSource::External:
      return install_supplied_jar(server, request);
    default:
      return install_core_jar(app, server);
  }
}

/// The recommended mods of a new Fabric server, when the request asks for them.
Result<> install_first_mods(const ServerInstance& server, const CreateServerRequest& request) {
  if (server.core != "fabric" || !request.install_recommended_mods) return {};
  EK_TRY(install_recommended_mods_with_rollback(server));
  return {};
}

}  // namespace

Result<ServerInstance> create_server(const AppHandle& app, const CreateServerRequest& request) {
  // Comes before the reservation and the first write, so a refusal leaves nothing to undo.
  if (!request.eula_accepted) return fail("Minecraft EULA 동의가 필요합니다.");
  EK_TRY_ASSIGN(const PlaceReservation place, reserve_server_place(request));
  const CreationRecord record(place->folder);

  const RuntimeConfig config{.ram_mb = request.ram_mb, .port = request.port};
  if (const auto written = write_first_files(place->folder, request.core, config); !written) {
    record.undo();
    return fail("서버 기본 파일 생성에 실패했습니다: " + written.error());
  }

  const ServerInstance server = new_server_entry(request, *place);
  auto installed = install_first_core(app, server, request);
  // Mods are tried only on top of an installed core, and a failure of either step takes the same
  // way out below.
  if (installed) installed = install_first_mods(server, request);
  if (!installed) {
    record.undo();
    return fail("서버 코어 설치에 실패했습니다: " + installed.error());
  }
  return upsert_server(server);
}

}  // namespace emberkeep
