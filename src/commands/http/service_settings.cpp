#include "commands/http/service_settings.h"

#include "platform/environment.h"

namespace emberkeep {
namespace {

/// An empty variable counts as not set.
std::optional<std::string> setting(const std::string& variable) {
  auto value = environment_variable(variable);
  return value == "" ? std::nullopt : value;
}

std::string base_address(const std::string& variable, const std::string& built_in) {
  std::string address = setting(variable).value_or(built_in);
  while (address.ends_with('/')) address.pop_back();
  return address;
}

}  // namespace

ServiceSettings service_settings() {
  return {
      .paper_api = base_address("EMBERKEEP_PAPER_API", "https://fill.papermc.io"),
      .purpur_api = base_address("EMBERKEEP_PURPUR_API", "https://api.purpurmc.org"),
      .fabric_meta = base_address("EMBERKEEP_FABRIC_META", "https://meta.fabricmc.net"),
      .mohist_api = base_address("EMBERKEEP_MOHIST_API", "https://mohistmc.com"),
      .forge_maven = base_address("EMBERKEEP_FORGE_MAVEN", "https://maven.minecraftforge.net"),
      .neoforge_maven = base_address("EMBERKEEP_NEOFORGE_MAVEN", "https://maven.neoforged.net"),
      .github_api = base_address("EMBERKEEP_GITHUB_API", "https://api.github.com"),
      .arclight_owner = setting("EMBERKEEP_ARCLIGHT_OWNER").value_or("IzzelAliz"),
      .mojang_meta = base_address("EMBERKEEP_MOJANG_META", "https://piston-meta.mojang.com"),
      .modrinth_api = base_address("EMBERKEEP_MODRINTH_API", "https://api.modrinth.com"),
  };
}

std::string project_site() {
  return base_address("EMBERKEEP_SITE", "https://emberkeep.example") + "/";
}

std::optional<std::string> extra_ca_file() {
  return setting("EMBERKEEP_CA_FILE");
}

}  // namespace emberkeep
