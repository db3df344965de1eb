#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/server_instance.h"
#include "platform/result.h"

// The server registry, servers.json. Every operation reads the file afresh under one lock that holds across
// threads and processes, first importing older registries if that is still due, and fails when the file is
// damaged.
namespace emberkeep {

/// Every entry in file order; empty when there is no file yet.
[[nodiscard]] Result<std::vector<ServerInstance>> load_servers();

/// Replaces the whole list. To change entries use `update_servers`, which loses no concurrent change.
[[nodiscard]] Result<> save_servers(const std::vector<ServerInstance>& servers);

/// Loads the list, lets `change` edit it, saves it if it differs, and gives it back: all as one step.
/// `change` runs under the registry's lock, so it must not take other locks or use the registry.
[[nodiscard]] Result<std::vector<ServerInstance>> update_servers(
    const std::function<void(std::vector<ServerInstance>&)>& change);

/// Like `update_servers`, for a change that only repairs what the file says: when the save fails, the
/// changed list is still given (a later successful write stores it), so that a full disk hides nothing.
[[nodiscard]] Result<std::vector<ServerInstance>> repair_servers(
    const std::function<void(std::vector<ServerInstance>&)>& change);

/// The first entry with this id; fails when there is none.
[[nodiscard]] Result<ServerInstance> find_server(std::string_view server_id);

/// Replaces the entry with the same id, or else puts `server` first. Gives `server` back.
[[nodiscard]] Result<ServerInstance> upsert_server(const ServerInstance& server);

/// Stores the status ("running" also stamps `last_started_at`) and gives the entry; fails when there is none.
[[nodiscard]] Result<ServerInstance> store_server_status(std::string_view server_id, std::string_view status);

/// Takes the first entry with this id out and gives it; fails when there is none.
[[nodiscard]] Result<ServerInstance> remove_server(std::string_view server_id);

}  // namespace emberkeep
