#include "commands/fixes/diagnostic_fix.h"

#include <optional>

#include "commands/core/core_replacement.h"
#include "commands/core/first_files.h"
#include "commands/fixes/change_port.h"
#include "commands/models/server_change.h"
#include "commands/network/port_check.h"
#include "commands/server/java_detection.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/registry.h"
#include "platform/open_with_default.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

Result<std::string> detect_java() {
  return "Java " + std::to_string(detect_java_versions().size()) + "개를 감지했습니다.";
}

Result<std::string> accept_eula(const ServerInstance& server) {
  EK_TRY(write_eula_file(path_from_utf8(server.path)));
  return "EULA 동의 처리를 완료했습니다.";
}

Result<std::string> open_properties(const ServerInstance& server) {
  const Path file = path_from_utf8(server.path) / "server.properties";
  if (!path_exists(file)) EK_TRY(write_file_atomic(file, port_line(server.port) + "\n"));
  EK_TRY(open_path_with_default(file));
  return "server.properties를 열었습니다.";
}

Result<> ensure_stopped_for_redownload(AppState& state, const std::string& server_id) {
  EK_TRY_ASSIGN(const auto servers, state.running_servers.lock_unless_poisoned());
  if (servers->contains(server_id)) return fail("서버 실행 중에는 server.jar를 다시 다운로드할 수 없습니다.");
  return {};
}

Result<std::string> redownload_core(const AppHandle& app, const ServerInstance& server) {
  EK_TRY(ensure_stopped_for_redownload(app.state(), server.id));
  EK_TRY(download_core_with_rollback(app, server, k_downloading_core));
  return "server.jar를 다시 다운로드했습니다.";
}

Result<std::string> create_subfolder(const ServerInstance& server, const std::string& name) {
  EK_TRY(create_folders(path_from_utf8(server.path) / path_from_utf8(name)));
  return name + " 폴더를 생성했습니다.";
}

/// The change that a fix which writes into the server folder holds the server's mark for; none for the rest
/// (the download holds it itself).
const ServerChange* change_of_fix(const std::string& fix) {
  if (fix == "change_port" || fix == "accept_eula" || fix == "open_properties") return &k_saving_settings;
  if (fix == "create_plugins") return &k_changing_plugins;
  if (fix == "create_mods") return &k_changing_mods;
  return nullptr;
}

}  // namespace

Result<std::string> apply_diagnostic_fix(const AppHandle& app, const std::string& server_id,
                                         const std::string& fix) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  // A restore moves server.properties, eula.txt, plugins and mods aside: a fix waits its turn.
  std::optional<ServerChangeClaim> claim;
  if (const ServerChange* change = change_of_fix(fix)) {
    EK_TRY_ASSIGN(ServerChangeClaim held, claim_server(app.state(), server.id, *change));
    claim.emplace(std::move(held));
  }
  if (fix == "change_port") return change_port(path_from_utf8(server.path), check_port(server.port));
  if (fix == "detect_java") return detect_java();
  if (fix == "accept_eula") return accept_eula(server);
  if (fix == "open_properties") return open_properties(server);
  if (fix == "redownload_core") return redownload_core(app, server);
  if (fix == "create_plugins") return create_subfolder(server, "plugins");
  if (fix == "create_mods") return create_subfolder(server, "mods");
  if (fix == "recommend_ram") {
    return "권장 RAM: Paper/Purpur는 4096MB, Fabric 모드 서버는 6144MB 이상부터 확인하세요.";
  }
  return fail("지원하지 않는 자동 해결 작업입니다.");
}

}  // namespace emberkeep
