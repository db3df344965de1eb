#pragma once

#include <string>

#include "commands/models/json.h"
#include "platform/files.h"
#include "platform/http_client.h"
#include "platform/result.h"

// The look-ups of the Modrinth API (version 2) that the mod installer makes. Every id and the game version
// pass `check_path_segment` before they become part of a request or of a cache file's name.

namespace emberkeep {

/// How long a cached answer is used: whole seconds since it was written, at most.
inline constexpr int64_t k_modrinth_cache_seconds = 21'599;

/// One client and one cache for a whole install run.
class ModrinthApi {
 public:
  /// Uses the base address of `service_settings()` and the cache `.emberkeep-cache/modrinth` of the data
  /// root. Fails with the client's text.
  [[nodiscard]] static Result<ModrinthApi> open();

  /// "/v2/version/<id>", never cached.
  [[nodiscard]] Result<Json> version(const std::string& version_id);

  /// The project's versions for the Fabric loader and the game version, cached as
  /// "<slug of the project>-<game version>-fabric.json".
  [[nodiscard]] Result<Json> fabric_versions(const std::string& project_id, const std::string& game_version);

  /// "/v2/project/<id>", cached as "project-<slug of the id>.json".
  [[nodiscard]] Result<Json> project(const std::string& project_id);

  /// The client, for the mod files.
  [[nodiscard]] HttpClient& client() { return client_; }

 private:
  ModrinthApi(HttpClient client, std::string base) : client_(std::move(client)), base_(std::move(base)) {}

  /// The cache file's JSON while it is fresh; otherwise the answer to `url`, kept in the cache when it is
  /// JSON. `failure` is the sentence before the client's text when the request fails.
  Result<Json> fetch_cached(const std::string& cache_name, const std::string& url,
                            const std::string& failure);

  HttpClient client_;
  std::string base_;
};

/// `text` followed by ": " and the failure's text when the request itself failed; else the failure's text.
[[nodiscard]] std::string modrinth_failure(const std::string& text, const HttpFailure& failure);

}  // namespace emberkeep
