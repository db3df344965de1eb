#include "commands/server/java_requirement.h"

#include "commands/server/java_detection.h"
#include "commands/server/java_probe.h"
#include "commands/settings/java_command.h"

namespace emberkeep {

uint32_t required_java_version(std::string_view minecraft_version) {
  const auto parts = lenient_version_parts(minecraft_version);
  if (parts[0] > 25) return 25;
  if (parts[0] != 1 || parts.size() < 2) return 17;
  // 1.20 to 1.20.4 still run on Java 17.
  const uint32_t patch = parts.size() > 2 ? parts[2] : 0;
  return parts[1] >= 21 || (parts[1] == 20 && patch >= 5) ? 21 : 17;
}

std::string java_choice_hint(uint32_t required, const std::vector<JavaInstall>& detected) {
  std::string hint = "\n서버 설정 → 고급 실행 설정 → Java 실행 파일에서 Java " + std::to_string(required) +
                     " 이상을 선택하세요.";
  // The oldest that is new enough: the newest may be too new for the server's mods.
  const JavaInstall* fitting = nullptr;
  for (const JavaInstall& install : detected) {
    if (install.major_version >= required && (!fitting || install.major_version < fitting->major_version))
      fitting = &install;
  }
  if (fitting) hint += "\n감지된 Java " + std::to_string(fitting->major_version) + ": " + fitting->path;
  return hint;
}

Result<uint32_t> check_java_requirement(const ServerInstance& server, const RuntimeConfig& config) {
  const std::string program = java_program(config);
  const auto java = probe_java_runtime(program);
  const uint32_t required = required_java_version(server.minecraft_version);
  if (!java) {
    return fail("선택한 Java 실행 파일을 확인할 수 없습니다: " + program +
                "\nJava 관리에서 경로를 다시 선택하세요." +
                java_choice_hint(required, detect_java_versions()));
  }
  if (java->major_version < required) {
    return fail("Minecraft " + server.minecraft_version + " 서버에는 Java " + std::to_string(required) +
                " 이상이 필요합니다. 현재 선택된 Java는 " + std::to_string(java->major_version) + "입니다." +
                java_choice_hint(required, detect_java_versions()));
  }
  return java->major_version;
}

Result<> check_script_java(const ServerInstance& server, const RuntimeConfig& config) {
  if (server.core != "forge" && server.core != "neoforge") return {};
  EK_TRY(check_java_requirement(server, config));
  return {};
}

}  // namespace emberkeep
