#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/models/results.h"
#include "platform/http_client.h"
#include "platform/result.h"

// One request to a public service each. `core` names the service in the text of a failed request. An answer
// of the wrong shape fails too, while one without any usable version gives an empty list.

namespace emberkeep {

/// Versions as a service gave them: unordered, possibly repeated and not limited to the supported range.
using VersionTexts = std::vector<std::string>;

/// The versions of the PaperMC project `core` that have a STABLE build among their latest 100.
[[nodiscard]] Result<VersionTexts> fetch_stable_paper_versions(HttpClient& client, std::string_view core);

/// Every release of the PaperMC project `core`, whatever its builds.
[[nodiscard]] Result<VersionTexts> fetch_paper_project_versions(HttpClient& client, std::string_view core);

/// The Minecraft releases that each project lists.
[[nodiscard]] Result<VersionTexts> fetch_purpur_versions(HttpClient& client, std::string_view core);
[[nodiscard]] Result<VersionTexts> fetch_fabric_versions(HttpClient& client, std::string_view core);
[[nodiscard]] Result<VersionTexts> fetch_mohist_versions(HttpClient& client, std::string_view core);

/// The Minecraft versions that the version numbers in each Maven repository stand for.
[[nodiscard]] Result<VersionTexts> fetch_forge_versions(HttpClient& client, std::string_view core);
[[nodiscard]] Result<VersionTexts> fetch_neoforge_versions(HttpClient& client, std::string_view core);

/// The Minecraft versions in the file names of the first page of releases, pre-releases aside.
[[nodiscard]] Result<VersionTexts> fetch_arclight_versions(HttpClient& client, std::string_view core);

/// Minecraft's own releases as a finished list, whose `latest` is the one that the manifest names.
[[nodiscard]] Result<CoreVersionList> fetch_mojang_release_versions(HttpClient& client,
                                                                    std::string_view source);

}  // namespace emberkeep
