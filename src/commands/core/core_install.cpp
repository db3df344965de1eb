#include "commands/core/core_install.h"

#include "commands/core/core_download.h"
#include "commands/core/external_jars.h"
#include "commands/core/fabric_builds.h"
#include "commands/core/jar_source.h"
#include "commands/core/paper_builds.h"
#include "commands/core/purpur_builds.h"
#include "commands/core/server_jar.h"
#include "commands/http/client.h"
#include "commands/storage/core_metadata_file.h"
#include "commands/storage/data_root.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

std::optional<ExpectedChecksum> published_checksum(DigestAlgorithm algorithm,
                                                   const std::optional<std::string>& hex) {
  if (!hex) return std::nullopt;
  return ExpectedChecksum{algorithm, *hex};
}

Result<> record_downloaded_build(const ServerInstance& server, Json build, std::string channel) {
  CoreMetadata metadata = unmanaged_core_metadata(server);
  metadata.build = std::move(build);
  metadata.channel = std::move(channel);
  metadata.managed_by_emberkeep = true;
  return write_core_metadata(server, metadata);
}

Result<> install_paper_family_jar(const AppHandle& app, const ServerInstance& server,
                                  const BeforeJarSwap& before_swap) {
  EK_TRY_ASSIGN(auto client, build_http_client());
  EK_TRY_ASSIGN(const auto build,
                fetch_latest_stable_paper_build(client, server.core, server.minecraft_version));
  const auto expected = published_checksum(DigestAlgorithm::Sha256, build.sha256);
  EK_TRY(download_core_jar(app, client, server, {build.url, server.core, expected}, before_swap));
  return record_downloaded_build(server, build.build, build.channel);
}

Result<> install_purpur_jar(const AppHandle& app, const ServerInstance& server,
                            const BeforeJarSwap& before_swap) {
  EK_TRY_ASSIGN(auto client, build_http_client());
  EK_TRY_ASSIGN(const auto build, fetch_latest_purpur_build(client, server.minecraft_version));
  EK_TRY_ASSIGN(const auto url, purpur_download_url(server.minecraft_version, build.build));
  const auto expected = published_checksum(DigestAlgorithm::Md5, build.md5);
  EK_TRY(download_core_jar(app, client, server, {url, server.core, expected}, before_swap));
  return record_downloaded_build(server, build.build, "latest");
}

Result<> install_fabric_jar(const AppHandle& app, const ServerInstance& server,
                            const BeforeJarSwap& before_swap) {
  EK_TRY_ASSIGN(auto client, build_http_client());
  EK_TRY_ASSIGN(const auto loader, fetch_stable_fabric_loader(client, server.minecraft_version));
  if (!loader) return fail("Fabric Loader 버전을 찾지 못했습니다.");
  EK_TRY_ASSIGN(const auto installer, fetch_stable_fabric_installer(client));
  if (!installer) return fail("Fabric Installer 버전을 찾지 못했습니다.");
  EK_TRY_ASSIGN(const auto url, fabric_server_jar_url(server.minecraft_version, *loader, *installer));
  EK_TRY(download_core_jar(app, client, server, {url, server.core, std::nullopt}, before_swap));
  EK_TRY(create_folders(path_from_utf8(server.path) / "mods"));
  return record_downloaded_build(server, *loader, "loader");
}

}  // namespace

Result<> install_core_jar(const AppHandle& app, const ServerInstance& server,
                          const BeforeJarSwap& before_swap) {
  EK_TRY(create_server_folders(path_from_utf8(server.path), server.core));
  switch (jar_source_of(server.core)) {
    case JarSource::PaperService:
      return install_paper_family_jar(app, server, before_swap);
    case JarSource::PurpurService:
      return install_purpur_jar(app, server, before_swap);
    case JarSource::FabricService:
      return install_fabric_jar(app, server, before_swap);
    case JarSource::Installer:
      EK_TRY(write_installer_core_metadata(server));
      return fail(
          "Forge/NeoForge는 installer JAR 실행 방식입니다. 설치 파일을 직접 실행한 뒤 생성된 run.bat를 "
          "인식합니다.");
    case JarSource::External:
      if (before_swap) EK_TRY(before_swap());
      return install_external_jar_from_env(server);
    case JarSource::None:
      break;
  }
  return fail(server.core == "waterfall" ? "Waterfall 자동 다운로드는 공식 API 모듈 분리 후 연결 예정입니다."
                                         : "지원하지 않는 코어입니다.");
}

}  // namespace emberkeep
