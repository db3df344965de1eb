#include "commands/settings/launch_settings.h"

#include <algorithm>

#include "commands/models/text.h"
#include "commands/settings/files_before_save.h"
#include "commands/settings/server_port.h"
#include "commands/settings/server_properties.h"
#include "commands/settings/start_script.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/core_metadata_file.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

RuntimeConfig default_runtime_config(const ServerInstance& server) {
  RuntimeConfig config{.java_path = server.java_path, .ram_mb = server.ram_mb, .port = server.port};
  if (const auto core = read_core_metadata(server)) config.jar_name = core->jar_name;
  return config;
}

bool contains_any(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

bool has_control_character(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

/// start.bat puts the jar name between double quotes; cmd still reads "%" and, once a quote is closed, the
/// characters that chain or redirect commands.
bool is_batch_safe_jar_name(std::string_view name) {
  return !contains_any(name, "\"%&|<>^") && !has_control_character(name);
}

std::optional<std::string> registry_java_path(const std::optional<std::string>& java_path) {
  if (!java_path || is_blank(*java_path)) return std::nullopt;
  return std::string(trim(*java_path));
}

/// runtime.json as it stands, or the defaults without it.
Result<RuntimeConfig> read_runtime_file(const ServerInstance& server) {
  const Path file = path_from_utf8(server.path) / k_runtime_config_file;
  if (!path_exists(file)) return default_runtime_config(server);
  EK_TRY_ASSIGN(const std::string text, read_text_file(file));
  return deserialize_runtime_config(text);
}

/// A port set in server.properties itself stays: the launch port is written there only when it changes, not
/// on every save of the other launch settings, and when there is no such file yet.
bool writes_launch_port(const ServerInstance& server, uint16_t port) {
  const Result<RuntimeConfig> stored = load_runtime_config(server);
  return !stored || stored->port != port || !path_exists(server_properties_file(server));
}

}  // namespace

Result<RuntimeConfig> load_runtime_config(const ServerInstance& server) {
  EK_TRY_ASSIGN(RuntimeConfig config, read_runtime_file(server));
  // The server listens where server.properties says, whatever the other records say.
  if (const std::optional<uint16_t> port = listening_port(server)) config.port = *port;
  return config;
}

Result<RuntimeConfig> check_runtime_config(RuntimeConfig config) {
  EK_TRY_ASSIGN(config.jar_name, require_jar_file_name(config.jar_name));
  if (!is_batch_safe_jar_name(config.jar_name)) return fail("JAR 파일 이름이 안전하지 않습니다.");
  if (config.ram_mb < 512 || config.ram_mb > 131072)
    return fail("RAM은 512MB부터 131072MB 사이로 설정하세요.");
  if (config.port == 0) return fail("서버 포트는 1부터 65535 사이로 설정하세요.");
  if (config.encoding != "UTF-8" && config.encoding != "CP949" && config.encoding != "MS949") {
    return fail("지원하지 않는 인코딩입니다.");
  }
  // cmd expands "%" before it looks at quotes.
  if (config.java_path && contains_any(*config.java_path, "\n\r\"%")) {
    return fail("Java 경로에 사용할 수 없는 문자가 있습니다.");
  }
  if (contains_any(config.extra_args, "\n\r&|<>")) {
    return fail("추가 JVM 옵션에 명령 연결 또는 줄바꿈 문자를 사용할 수 없습니다.");
  }
  return config;
}

Result<RuntimeConfig> read_runtime_config(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  return load_runtime_config(server);
}

Result<RuntimeConfig> save_runtime_config(const std::string& server_id, const RuntimeConfig& received) {
  EK_TRY_ASSIGN(const RuntimeConfig config, check_runtime_config(received));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path folder = path_from_utf8(server.path);
  const bool writes_port = writes_launch_port(server, config.port);

  // Whole or not at all: a save that fails halfway puts back every file it had already written, and the
  // registry, written last, then still agrees with them.
  FilesBeforeSave before;
  const auto write_everything = [&]() -> Result<> {
    for (const Path& file : {folder / k_runtime_config_file, folder / "start.bat", folder / "start.sh",
                             server_properties_file(server)}) {
      EK_TRY(before.keep(file));
    }
    // A torn runtime.json would leave the server unable to start.
    EK_TRY(write_file_atomic(folder / k_runtime_config_file, serialize_runtime_config(config)));
    EK_TRY(write_start_script(folder, config));
    // The server listens where server.properties says, whatever port it is started with.
    if (writes_port) EK_TRY(write_server_port(server, config.port));
    EK_TRY(update_servers([&](std::vector<ServerInstance>& servers) {
      for (ServerInstance& entry : servers) {
        if (entry.id != server_id) continue;
        entry.java_path = registry_java_path(config.java_path);
        entry.ram_mb = config.ram_mb;
        entry.port = config.port;
      }
    }));
    return {};
  };
  if (auto written = write_everything(); !written) {
    before.put_back();
    return std::unexpected(written.error());
  }
  return config;
}

}  // namespace emberkeep
