/*
 * Keeps the list of servers in servers.json and gives out operations on it. Each of them goes
 * through a `LockedRegistry`, which holds a mutex against other threads and a folder lock against
 * other processes. Those that change the list keep one such object from the load to the save, so
 * that no other writer's change is lost in between. `find_server`, `upsert_server` and
 * `remove_server` build on `load_servers` or `update_servers` and take no lock of their own.
 */
#include "commands/storage/registry.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include "commands/storage/atomic_write.h"
#include "commands/storage/data_root.h"
#include "commands/storage/registry_migration.h"
#include "commands/storage/registry_text.h"
#include "commands/storage/time_stamps.h"
#include "platform/folder_lock.h"

namespace emberkeep {
namespace {

using Servers = std::vector<ServerInstance>;

constexpr const char* k_server_not_found = "서버를 찾을 수 없습니다.";

// Not recursive: a thread that holds it must not call another function that makes a
// `LockedRegistry`.
std::mutex registry_mutex;

/// The only way to the registry file; for as long as it lives, other threads wait, and so do other instances
/// of the application on the same data root.
class LockedRegistry {
 public:
  [[nodiscard]] Result<Servers> load() const {
    EK_TRY_ASSIGN(const Path file, locate());
    // Migration comes first, so that the read below already finds its result.
    EK_TRY(migrate_server_index(file));
    EK_TRY_ASSIGN(const std::optional<std::string> bytes, read_or_restore_bytes(file));
    // With no bytes to read, the registry counts as an empty list, not as a failure.
    return bytes ? read_registry_text(*bytes) : Servers();
  }

  [[nodiscard]] Result<> save(const Servers& servers) const {
    EK_TRY_ASSIGN(const Path file, locate());
    return write_json_atomic(file, servers);
  }

 private:
  Result<Path> locate() const {
    // A constructor cannot return the failure of `servers_dir`, so it is kept in `folder_` and
    // comes out here, at the first load or save.
    EK_TRY(folder_);
    return *folder_ / "servers.json";
  }

  // The order of these members matters: the mutex is taken first, then the folder is found, then
  // locked. Destruction runs the other way, so the folder lock is released while the mutex is
  // still held.
  std::scoped_lock<std::mutex> lock_{registry_mutex};
  Result<Path> folder_ = servers_dir();
  FolderLock folder_lock_{folder_.value_or(Path())};
};

Servers::iterator entry_with_id(Servers& servers, std::string_view id) {
  return std::ranges::find(servers, id, &ServerInstance::id);
}

}  // namespace

Result<Servers> load_servers() {
  return LockedRegistry().load();
}

Result<> save_servers(const Servers& servers) {
  return LockedRegistry().save(servers);
}

// `change` runs under both locks, so it must not call back into the functions of this registry: it
// would wait for its own thread.
Result<Servers> update_servers(const std::function<void(Servers&)>& change) {
  const LockedRegistry registry;
  EK_TRY_ASSIGN(const Servers before, registry.load());
  Servers servers = before;
  change(servers);
  // An unchanged list is not written, so a change that finds nothing to do leaves the file alone.
  if (servers != before) EK_TRY(registry.save(servers));
  return servers;
}

Result<Servers> repair_servers(const std::function<void(Servers&)>& change) {
  const LockedRegistry registry;
  EK_TRY_ASSIGN(const Servers before, registry.load());
  Servers servers = before;
  change(servers);
  // Unlike in `update_servers`, a failed write is dropped, and the caller still gets the repaired
  // list.
  if (servers != before) std::ignore = registry.save(servers);
  return servers;
}

Result<ServerInstance> find_server(std::string_view server_id) {
  EK_TRY_ASSIGN(Servers servers, load_servers());
  const auto entry = entry_with_id(servers, server_id);
  if (entry == servers.end()) return fail(k_server_not_found);
  // The list is local to this call, so the entry can be moved out of it.
  return std::move(*entry);
}

Result<ServerInstance> upsert_server(const ServerInstance& server) {
  EK_TRY(update_servers([&](Servers& servers) {
    if (const auto entry = entry_with_id(servers, server.id); entry != servers.end()) {
      *entry = server;
    } else {
      // A new server goes to the front, while a known one keeps its place.
      servers.insert(servers.begin(), server);
    }
  }));
  return server;
}

Result<ServerInstance> store_server_status(std::string_view server_id, std::string_view status) {
  const LockedRegistry registry;
  EK_TRY_ASSIGN(Servers servers, registry.load());
  // Stays a failure unless the loop finds the id.
  Result<ServerInstance> updated = fail(k_server_not_found);
  for (ServerInstance& server : servers) {
    if (server.id != server_id) continue;
    server.status = status;
    // Other statuses leave the time of the last start as it was.
    if (status == "running") server.last_started_at = now_rfc3339();
    updated = server;
  }
  EK_TRY(registry.save(servers));
  return updated;
}

Result<ServerInstance> remove_server(std::string_view server_id) {
  Result<ServerInstance> removed = fail(k_server_not_found);
  // A failed save returns its error here, so `removed` is given only once the list without the
  // server is written.
  EK_TRY(update_servers([&](Servers& servers) {
    if (const auto entry = entry_with_id(servers, server_id); entry != servers.end()) {
      // Copied before the erase, which makes `entry` invalid.
      removed = *entry;
      servers.erase(entry);
    }
  }));
  return removed;
}

}  // namespace emberkeep
