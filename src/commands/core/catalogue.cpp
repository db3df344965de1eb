#include "commands/core/catalogue.h"

#include "commands/core/version_list.h"
#include "commands/core/version_sources.h"
#include "commands/http/client.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_paper_source = "PaperMC Downloads Service API v3";
constexpr std::string_view k_paper_message = "해당 코어가 공식 API에서 제공하는 릴리스만 표시합니다.";

/// A core whose versions come from a service.
struct ServiceRow {
  std::string_view core;
  Result<VersionTexts> (*fetch)(HttpClient&, std::string_view core);
  std::string_view source;
  std::string_view message;
  decltype(&build_version_list) build_list = build_version_list;
};

constexpr ServiceRow k_service_rows[] = {
    {"paper", fetch_stable_paper_versions, k_paper_source, k_paper_message},
    {"folia", fetch_stable_paper_versions, k_paper_source, k_paper_message},
    {"velocity", fetch_paper_project_versions, k_paper_source,
     "프록시 코어는 Minecraft 버전이 아니라 Velocity 제품 버전을 표시합니다.", build_product_version_list},
    {"purpur", fetch_purpur_versions, "Purpur Downloads API",
     "Purpur가 제공하는 최신 릴리스를 우선 표시합니다."},
    {"fabric", fetch_fabric_versions, "Fabric Meta API",
     "Fabric Loader가 제공하는 안정 릴리스만 표시합니다."},
    {"mohist", fetch_mohist_versions, "Mohist API", "Mohist 공식 API에서 제공하는 버전만 표시합니다."},
    {"forge", fetch_forge_versions, "Forge Maven Metadata",
     "Forge installer가 실제로 제공하는 Minecraft 버전만 표시합니다."},
    {"neoforge", fetch_neoforge_versions, "NeoForge Maven Metadata",
     "NeoForge installer가 실제로 제공하는 Minecraft 버전만 표시합니다."},
    {"arclight", fetch_arclight_versions, "Arclight GitHub Releases",
     "Arclight 릴리스 JAR 파일명에서 확인된 Minecraft 버전만 표시합니다."},
};

std::optional<CoreVersionList> fixed_versions(std::string_view core) {
  if (core == "waterfall") {
    return static_version_list(
        {"1.20.4", "1.20.2", "1.20.1", "1.19.4", "1.19.3", "1.19.2", "1.18.2", "1.18.1", "1.18"},
        "Waterfall 수동 관리", "구버전 프록시 용도로만 보수적으로 표시합니다.");
  }
  if (core == "spongevanilla") {
    return static_version_list({"1.21.8", "1.21.4", "1.21.3", "1.21", "1.20.6", "1.20.4", "1.20.2", "1.19.4",
                                "1.19.3", "1.19.2", "1.18.2"},
                               "SpongeVanilla 확인 목록", "공식 다운로드/문서에서 확인된 범위만 표시합니다.");
  }
  if (core == "youer") {
    return static_version_list({"1.21.1"}, "Youer 공식 릴리스",
                               "Emberkeep에서 확인된 안정 릴리스만 표시합니다.");
  }
  return std::nullopt;
}

}  // namespace

Result<CoreVersionList> fetch_core_versions(std::string_view core, HttpLimits limits) {
  EK_TRY_ASSIGN(auto client, build_http_client(limits));
  if (auto fixed = fixed_versions(core)) return *std::move(fixed);
  for (const ServiceRow& row : k_service_rows) {
    if (row.core != core) continue;
    EK_TRY_ASSIGN(auto versions, row.fetch(client, core));
    return row.build_list(std::move(versions), row.source, row.message);
  }
  return fetch_mojang_release_versions(client, "Mojang 공식 릴리스 목록");
}

}  // namespace emberkeep
