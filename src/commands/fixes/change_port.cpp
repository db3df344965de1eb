#include "commands/fixes/change_port.h"

#include <algorithm>

#include "commands/models/text.h"
#include "commands/storage/atomic_write.h"
#include "platform/path_relations.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_port_key = "server-port=";

bool is_port_line(std::string_view line) {
  return line.starts_with(k_port_key);
}

std::string with_port(const std::string& properties, uint16_t port) {
  const std::string new_line = port_line(port);
  std::vector<std::string_view> lines = split_lines(properties);
  if (std::ranges::none_of(lines, is_port_line)) return properties + "\n" + new_line + "\n";

  std::ranges::replace_if(lines, is_port_line, std::string_view(new_line));
  return join(lines, "\n");
}

}  // namespace

Result<std::string> change_port(const Path& server_folder, const PortCheck& check) {
  if (check.available) return "현재 포트를 사용할 수 있습니다.";
  if (!check.suggested_port) return fail(check.message);

  // Read as bytes: older servers write this file in ISO 8859-1, and its other lines must survive.
  const Path file = resolved_path(server_folder / "server.properties");
  EK_TRY_ASSIGN(const auto properties, read_file_if_present(file));
  EK_TRY(write_file_atomic(file, with_port(properties.value_or(""), *check.suggested_port)));
  return "server.properties 포트를 " + std::to_string(*check.suggested_port) + "로 변경했습니다.";
}

std::string port_line(uint16_t port) {
  return std::string(k_port_key) + std::to_string(port);
}

}  // namespace emberkeep
