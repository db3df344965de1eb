/*
 * Holds the fixed table of problems that LogAnalyzer looks for, together with the texts shown for
 * them. The analyzer compiles the patterns with RE2, gathers matching lines for each rule and
 * copies the texts into the issues. The rules have static storage, so the pointers that the
 * analyzer keeps to them stay valid.
 */
#include "commands/diagnostics/rules.h"

namespace emberkeep {
namespace {

// Array order is report order, and `type` begins the issue id. A line counts for each rule it
// matches: "Could not load plugin: UnsupportedClassVersionError" alone gives java_version-0 and
// plugin_error-1. Two alternatives of one rule in the same line still quote it once. A pattern
// must not match empty text, or it would take lines without any problem in them.
constexpr DiagnosticRule k_known_problems[] = {
    {
        .type = "port_conflict",
        .severity = "높음",
        .pattern = "Address already in use|bind failed|Cannot assign requested address",
        .summary = "포트가 이미 사용 중입니다.",
        .cause = "다른 프로그램이나 이전 서버 프로세스가 같은 포트를 사용 중입니다.",
        .impact = "서버가 시작되지 않거나 외부 접속을 받을 수 없습니다.",
        .solution =
            "네트워크 검사에서 사용 가능한 포트를 찾은 뒤 server.properties의 server-port를 바꾸세요.",
        .recommendation = "기본 포트 25565를 쓰는 다른 서버가 켜져 있는지 먼저 확인하세요.",
    },
    {
        .type = "java_version",
        .severity = "치명적",
        .pattern = "UnsupportedClassVersionError|compiled by a more recent version",
        .summary = "Java 버전이 맞지 않습니다.",
        .cause = "서버 코어나 모드가 요구하는 Java 버전보다 낮은 Java로 실행했습니다.",
        .impact = "서버가 즉시 종료되거나 모드 로딩이 실패합니다.",
        .solution = "Java 관리에서 권장 Java를 선택하고 서버 실행 Java 경로를 변경하세요.",
        .recommendation = "Minecraft 26.1 이상은 Java 25, 1.20.5~1.21.11은 Java 21을 확인하세요.",
    },
    {
        .type = "out_of_memory",
        .severity = "치명적",
        .pattern = "OutOfMemoryError|Java heap space|GC overhead limit exceeded",
        .summary = "메모리가 부족합니다.",
        .cause = "할당한 RAM이 서버, 월드, 모드 수에 비해 부족합니다.",
        .impact = "서버가 멈추거나 강제 종료될 수 있습니다.",
        .solution = "RAM 설정을 늘리고 불필요한 모드나 플러그인을 줄이세요.",
        .recommendation = "소규모 Paper 서버는 2~4GB, 모드 서버는 6GB 이상부터 확인하세요.",
    },
    {
        .type = "plugin_error",
        .severity = "높음",
        .pattern = "Failed to load plugin|Could not load plugin|Error occurred while enabling",
        .summary = "플러그인 로딩 실패입니다.",
        .cause = "플러그인 버전, 의존성, 서버 코어 호환성이 맞지 않습니다.",
        .impact = "해당 플러그인의 기능이 동작하지 않거나 서버 시작이 중단될 수 있습니다.",
        .solution = "플러그인 버전과 요구 의존성을 확인하고 plugins 폴더를 정리하세요.",
        .recommendation = "최근 추가한 플러그인을 먼저 빼고 다시 실행해보세요.",
    },
    {
        .type = "mod_conflict",
        .severity = "높음",
        .pattern = "Missing required mod|Incompatible mod set|Mod loading error|Mixin",
        .summary = "모드 의존성 또는 버전 충돌입니다.",
        .cause = "필수 모드가 없거나 Minecraft 버전과 로더가 맞지 않는 파일이 들어 있습니다.",
        .impact = "서버가 시작되지 않거나 접속 중 오류가 발생합니다.",
        .solution = "모드 관리에서 서버 버전과 loader가 일치하는 파일만 다시 설치하세요.",
        .recommendation = "modpack-lock.json과 mods 폴더를 비교해 누락된 파일을 찾으세요.",
    },
    {
        .type = "eula",
        .severity = "치명적",
        .pattern = R"(EULA|eula\.txt)",
        .summary = "EULA 동의가 필요합니다.",
        .cause = "eula.txt에 eula=true가 저장되어 있지 않습니다.",
        .impact = "Minecraft 서버가 시작을 거부합니다.",
        .solution = "자동 해결에서 EULA 동의 처리를 실행하세요.",
        .recommendation = "EULA 내용을 확인한 뒤 동의 처리하세요.",
    },
    {
        .type = "performance",
        .severity = "보통",
        .pattern = "Can't keep up!|server overloaded",
        .summary = "서버 성능이 부족하거나 렉이 발생 중입니다.",
        .cause = "CPU 부하, 디스크 I/O, 뷰 거리, 모드/플러그인 부하가 원인일 수 있습니다.",
        .impact = "틱 지연으로 게임 반응이 느려질 수 있습니다.",
        .solution = "view-distance와 simulation-distance를 낮추고 spark 같은 프로파일러를 사용하세요.",
        .recommendation = "RAM과 콘솔 로그를 함께 확인하세요.",
    },
};

// Kept out of the table because it gets no (?i): "WARN" matches "WARNING" but not "warning". Its
// lines are gathered alongside those of the known problems and dropped at the end if one of these
// was found.
constexpr DiagnosticRule k_unknown_problem = {
    .type = "unknown",
    .severity = "보통",
    .pattern = "ERROR|WARN|Exception|Caused by",
    .summary = "알 수 없는 오류가 감지되었습니다.",
    .cause = "규칙에 정확히 맞지는 않지만 오류 또는 경고 로그가 있습니다.",
    .impact = "일부 기능이 제대로 동작하지 않을 수 있습니다.",
    .solution = "관련 로그 줄 주변의 모드, 플러그인, 파일 경로를 확인하세요.",
    .recommendation = "최근 변경한 파일을 되돌려 비교하거나 최신 로그 전체를 다시 분석하세요.",
};

}  // namespace

std::span<const DiagnosticRule> known_problem_rules() {
  return k_known_problems;
}

// Must return the same object at each call, since LogAnalyzer::finish recognises this rule by its
// address; a copy would be reported next to known problems.
const DiagnosticRule& unknown_problem_rule() {
  return k_unknown_problem;
}

}  // namespace emberkeep
