#pragma once

#include <optional>
#include <string>

namespace emberkeep {

/// Where the public services are. Base addresses never end with "/".
struct ServiceSettings {
  std::string paper_api;       ///< EMBERKEEP_PAPER_API
  std::string purpur_api;      ///< EMBERKEEP_PURPUR_API
  std::string fabric_meta;     ///< EMBERKEEP_FABRIC_META
  std::string mohist_api;      ///< EMBERKEEP_MOHIST_API
  std::string forge_maven;     ///< EMBERKEEP_FORGE_MAVEN
  std::string neoforge_maven;  ///< EMBERKEEP_NEOFORGE_MAVEN
  std::string github_api;      ///< EMBERKEEP_GITHUB_API
  std::string arclight_owner;  ///< EMBERKEEP_ARCLIGHT_OWNER: who owns the Arclight repository on GitHub
  std::string mojang_meta;     ///< EMBERKEEP_MOJANG_META
  std::string modrinth_api;    ///< EMBERKEEP_MODRINTH_API
};

/// The compiled-in settings, each replaced by its environment variable when that is set and not empty.
[[nodiscard]] ServiceSettings service_settings();

/// The root of the project's web site (EMBERKEEP_SITE), always ending with one "/".
[[nodiscard]] std::string project_site();

/// The PEM file of further certificate authorities to trust (EMBERKEEP_CA_FILE), if there is one.
[[nodiscard]] std::optional<std::string> extra_ca_file();

}  // namespace emberkeep
