/*
 * Asks the Fabric meta service for a stable loader and a stable installer, and builds the server
 * jar's address from such versions. The fetch functions take the first stable entry in the order
 * of the reply, without comparing version numbers. All addresses go through fabric_url, which adds
 * the common prefix.
 */
#include "commands/core/fabric_builds.h"

#include "commands/http/requests.h"
#include "commands/http/service_settings.h"
#include "commands/models/json_lookup.h"

namespace emberkeep {
namespace {

constexpr char k_label[] = "fabric";

Result<std::string> fabric_url(std::initializer_list<std::string_view> segments) {
  return service_url(k_label, service_settings().fabric_meta + "/v2/versions", segments);
}

}  // namespace

Result<std::optional<std::string>> fetch_stable_fabric_loader(HttpClient& client, std::string_view version) {
  EK_TRY_ASSIGN(const auto url, fabric_url({"loader", version}));
  EK_TRY_ASSIGN(const Json entries, fetch_json(client, k_label, url));
  for (const Json& entry : elements_of(entries)) {
    // With the stable flags false, true, true the second entry decides. If it has no version text,
    // the result is none and the third is not tried.
    if (member(entry, "loader", "stable") == true) return text_of(member(entry, "loader", "version"));
  }
  return std::nullopt;
}

Result<std::optional<std::string>> fetch_stable_fabric_installer(HttpClient& client) {
  EK_TRY_ASSIGN(const auto url, fabric_url({"installer"}));
  EK_TRY_ASSIGN(const Json installers, fetch_json(client, k_label, url));
  for (const Json& installer : elements_of(installers)) {
    // These entries carry both fields directly, whereas the loader list nests them under "loader".
    if (member(installer, "stable") == true) return text_of(member(installer, "version"));
  }
  return std::nullopt;
}

Result<std::string> fabric_server_jar_url(std::string_view version, std::string_view loader,
                                          std::string_view installer) {
  return fabric_url({"loader", version, loader, installer, "server", "jar"});
}

}  // namespace emberkeep
