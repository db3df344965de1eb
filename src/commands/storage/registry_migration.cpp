#include "commands/storage/registry_migration.h"

#include <algorithm>
#include <iostream>
#include <set>

#include "commands/models/runtime_config.h"
#include "commands/models/server_instance.h"
#include "commands/models/text.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/data_root.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/time_stamps.h"
#include "platform/environment.h"
#include "platform/file_ownership.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

using Servers = std::vector<ServerInstance>;

/// Where earlier versions kept their registry, each place once and never `registry` itself.
std::vector<Path> legacy_registries(const Path& registry) {
  std::vector<Path> roots;
  if (const Result<Path> working = working_directory()) {
    roots = {*working, *working / "emberkeep", working->parent_path()};
  }
  if (const Result<Path> root = data_root()) roots.push_back(root->parent_path());

  std::vector<Path> places;
  std::set<std::string> seen;
  for (const Path& root : roots) {
    const Path place = root / "servers" / "servers.json";
    const bool is_new = seen.insert(to_ascii_lower(to_utf8_lossy(place.string()))).second;
    if (is_new && place != registry) places.push_back(place);
  }
  return places;
}

/// Empty unless the whole file is a valid registry in a place that only this user (or root) could have
/// written: its entries name folders whose scripts will be run.
Servers read_legacy_registry(const Path& place) {
  if (!is_file(place)) return {};
  if (!is_safe_from_other_users(place, home_folder())) {
    std::cerr << "Emberkeep: 다른 사용자가 바꿀 수 있는 위치라서 이전 서버 목록을 가져오지 않았습니다: "
              << place.string() << std::endl;
    return {};
  }
  return deserialize_server_list(read_text_file(place).value_or("")).value_or(Servers());
}

/// Anyone can place a registry in the working directory, and its Java path is a program that will be run.
bool names_java_executable(std::string_view path) {
  const std::string slashed = replace_all(path, "\\", "/");
  const std::string_view name = split(slashed, "/").back();
  return (name == "java" || name == "java.exe" || name == "javaw.exe") && !path.contains('\0');
}

/// The server's own launch settings get the same rule as its entry; false when they cannot be mended.
bool mend_runtime_java(const ServerInstance& server) {
  const Path file = path_from_utf8(server.path) / "runtime.json";
  if (!is_file(file)) return true;
  auto config = deserialize_runtime_config(read_text_file(file).value_or(""));
  if (!config || !config->java_path || names_java_executable(*config->java_path)) return true;
  config->java_path.reset();
  return static_cast<bool>(write_file_atomic(file, serialize_runtime_config(*config)));
}

void import_unless_known(ServerInstance legacy, Servers& servers) {
  const auto is_same_server = [&](const ServerInstance& known) {
    return equals_ignoring_ascii_case(known.id, legacy.id) ||
           equals_ignoring_ascii_case(known.path, legacy.path);
  };
  if (std::ranges::any_of(servers, is_same_server)) return;
  if (legacy.java_path && !names_java_executable(*legacy.java_path)) legacy.java_path.reset();
  if (!mend_runtime_java(legacy)) return;
  servers.push_back(std::move(legacy));
}

}  // namespace

Result<> migrate_server_index(const Path& registry) {
  const Path folder = registry.parent_path();
  const Path marker = folder / ".migration-2.1.0-server-index-v2";
  if (path_exists(marker)) return {};

  EK_TRY_ASSIGN(const std::optional<std::string> current, read_or_restore_text(registry));
  Result<Servers> servers = deserialize_server_list(current.value_or("[]"));
  if (!servers) return fail("현재 서버 목록을 읽지 못해 마이그레이션을 중단했습니다: " + servers.error());

  const size_t count_before = servers->size();
  for (const Path& place : legacy_registries(registry)) {
    for (ServerInstance& legacy : read_legacy_registry(place))
      import_unless_known(std::move(legacy), *servers);
  }
  const size_t imported = servers->size() - count_before;
  if (imported > 0) {
    if (current) EK_TRY(make_stamped_copy(registry, folder / "migration-backups"));
    EK_TRY(write_json_atomic(registry, *servers));
  }

  const std::string report =
      "version=2.1.0\nimported=" + std::to_string(imported) + "\ncompletedAt=" + now_rfc3339() + "\n";
  return write_file_atomic(marker, report, folder / ".migration-2.1.tmp");
}

}  // namespace emberkeep
