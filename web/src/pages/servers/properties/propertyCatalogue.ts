// The server.properties keys that the editor knows, with Korean labels and explanations, in display order.

export type PropertyGroupId =
  "basic" | "gameplay" | "world" | "performance" | "access" | "remote" | "resourcePack" | "advanced" | "all";

export type PropertyKind = "text" | "number" | "toggle" | "select" | "textarea" | "password";

export interface PropertyOption {
  value: string;
  label: string;
}

export interface PropertyField {
  key: string;
  label: string;
  description: string;
  category: Exclude<PropertyGroupId, "all">;
  kind: PropertyKind;
  defaultValue: string;
  min?: number;
  max?: number;
  step?: number;
  placeholder?: string;
  warning?: string;
  versionNote?: string;
  options?: readonly PropertyOption[];
}

export const PROPERTY_GROUPS: readonly { id: PropertyGroupId; label: string; description: string }[] = [
  { id: "basic", label: "기본", description: "서버 이름, 포트, 인원과 공개 상태를 설정합니다." },
  { id: "gameplay", label: "게임 규칙", description: "게임 모드, 난이도, 권한과 플레이 규칙을 설정합니다." },
  { id: "world", label: "월드 생성", description: "월드 폴더, 시드, 생성 방식과 스폰 규칙을 설정합니다." },
  { id: "performance", label: "성능", description: "시야 거리, 틱 제한, 압축과 저장 성능을 조절합니다." },
  { id: "access", label: "접속·보안", description: "화이트리스트, 인증, 프록시와 IP 기록을 설정합니다." },
  { id: "remote", label: "원격 관리", description: "Query, RCON과 26.x 관리 서버 기능을 설정합니다." },
  {
    id: "resourcePack",
    label: "리소스팩",
    description: "서버 리소스팩 주소, 해시와 적용 여부를 설정합니다.",
  },
  { id: "advanced", label: "고급", description: "데이터팩, 스팸 제한과 진단용 고급 항목을 설정합니다." },
  { id: "all", label: "전체 항목", description: "파일에서 읽은 모든 키와 값을 직접 확인하고 수정합니다." },
];

export const PERMISSION_LEVEL_OPTIONS: readonly PropertyOption[] = [
  { value: "1", label: "1 - 기본 명령" },
  { value: "2", label: "2 - 치트 명령" },
  { value: "3", label: "3 - 관리 명령" },
  { value: "4", label: "4 - 모든 명령" },
];

const NEWEST_SERVERS = "최신 Minecraft 서버에서 지원합니다.";
const OLDER_SERVERS = "구형 서버 및 일부 코어에서 사용하는 항목입니다.";
const MANAGEMENT_SERVER = "Minecraft 26.x 계열";

type Extras = Partial<
  Omit<PropertyField, "key" | "category" | "kind" | "defaultValue" | "label" | "description">
>;

function field(
  category: PropertyField["category"],
  kind: PropertyKind,
  key: string,
  defaultValue: string,
  label: string,
  description: string,
  extras: Extras = {},
): PropertyField {
  return { key, label, description, category, kind, defaultValue, ...extras };
}

const options = (...pairs: [string, string][]) => pairs.map(([value, label]) => ({ value, label }));

export const PROPERTY_CATALOGUE: readonly PropertyField[] = [
  // basic
  field(
    "basic",
    "text",
    "motd",
    "Emberkeep 서버",
    "서버 이름표(MOTD)",
    "멀티플레이 서버 목록에서 서버 이름 아래에 보이는 문구입니다.",
  ),
  field(
    "basic",
    "number",
    "server-port",
    "25565",
    "서버 포트",
    "플레이어가 접속할 때 사용하는 포트입니다. 기본값은 25565입니다.",
    { min: 1, max: 65535 },
  ),
  field(
    "basic",
    "text",
    "server-ip",
    "",
    "서버 IP 바인딩",
    "서버가 연결을 받을 네트워크 주소를 하나로 제한합니다.",
    {
      placeholder: "비워 두기 권장",
      warning: "잘못 입력하면 같은 PC에서도 서버에 접속하지 못할 수 있습니다.",
    },
  ),
  field(
    "basic",
    "number",
    "max-players",
    "20",
    "최대 플레이어",
    "동시에 접속할 수 있는 최대 플레이어 수입니다.",
    { min: 1 },
  ),
  field(
    "basic",
    "toggle",
    "enable-status",
    "true",
    "서버 상태 공개",
    "서버 목록에 온라인 상태와 인원 정보를 보여 줍니다.",
  ),
  field(
    "basic",
    "toggle",
    "hide-online-players",
    "false",
    "온라인 플레이어 숨기기",
    "서버 목록에서 접속 중인 플레이어 이름을 숨깁니다.",
  ),
  field(
    "basic",
    "number",
    "player-idle-timeout",
    "0",
    "자리 비움 퇴장 시간",
    "입력한 분 동안 움직임이 없으면 내보냅니다. 0은 사용하지 않음입니다.",
    { min: 0 },
  ),

  // gameplay
  field(
    "gameplay",
    "select",
    "gamemode",
    "survival",
    "기본 게임 모드",
    "새로 접속한 플레이어가 시작하는 게임 모드입니다.",
    {
      options: options(
        ["survival", "서바이벌"],
        ["creative", "크리에이티브"],
        ["adventure", "어드벤처"],
        ["spectator", "관전자"],
      ),
    },
  ),
  field(
    "gameplay",
    "toggle",
    "force-gamemode",
    "false",
    "접속 시 기본 모드 강제",
    "접속할 때마다 플레이어를 기본 게임 모드로 되돌립니다.",
  ),
  field(
    "gameplay",
    "select",
    "difficulty",
    "normal",
    "난이도",
    "몬스터의 피해와 배고픔 같은 생존 난이도를 정합니다.",
    {
      options: options(["peaceful", "평화로움"], ["easy", "쉬움"], ["normal", "보통"], ["hard", "어려움"]),
    },
  ),
  field(
    "gameplay",
    "toggle",
    "hardcore",
    "false",
    "하드코어",
    "죽으면 관전자 모드가 되고 난이도가 어려움으로 고정됩니다.",
    {
      warning: "기존 월드에서 켜기 전에 반드시 백업하세요.",
    },
  ),
  field(
    "gameplay",
    "toggle",
    "pvp",
    "true",
    "플레이어 간 전투(PVP)",
    "플레이어끼리 서로 공격할 수 있게 합니다.",
    {
      versionNote: "일부 최신 코어는 자체 설정에서 관리할 수 있습니다.",
    },
  ),
  field(
    "gameplay",
    "toggle",
    "allow-flight",
    "false",
    "비행 허용",
    "서바이벌 모드에서 비행하는 플레이어를 내보내지 않습니다.",
  ),
  field(
    "gameplay",
    "toggle",
    "enable-command-block",
    "false",
    "커맨드 블록",
    "월드의 커맨드 블록이 명령을 실행할 수 있게 합니다.",
  ),
  field(
    "gameplay",
    "toggle",
    "broadcast-console-to-ops",
    "true",
    "콘솔 명령을 OP에게 알림",
    "콘솔에서 실행한 명령의 결과를 접속 중인 OP에게 보여 줍니다.",
  ),
  field(
    "gameplay",
    "select",
    "op-permission-level",
    "4",
    "OP 권한 단계",
    "/op로 권한을 받은 플레이어가 쓸 수 있는 명령의 범위입니다.",
    {
      options: PERMISSION_LEVEL_OPTIONS,
    },
  ),
  field(
    "gameplay",
    "select",
    "function-permission-level",
    "2",
    "함수 권한 단계",
    "데이터팩 함수가 실행할 수 있는 명령의 범위입니다.",
    {
      options: PERMISSION_LEVEL_OPTIONS,
    },
  ),

  // world
  field(
    "world",
    "text",
    "level-name",
    "world",
    "월드 폴더 이름",
    "서버가 불러오고 저장할 월드 폴더의 이름입니다.",
    {
      warning: "값을 바꾸면 기존 월드가 사라진 것이 아니라 다른 월드를 불러오게 됩니다.",
    },
  ),
  field("world", "text", "level-seed", "", "월드 시드", "새 월드를 만들 때 지형을 정하는 시드 값입니다.", {
    placeholder: "무작위 생성은 비워 두기",
  }),
  field(
    "world",
    "select",
    "level-type",
    "minecraft\\:normal",
    "월드 유형",
    "새 월드를 만들 때 사용할 지형 생성 방식입니다.",
    {
      options: options(
        ["minecraft\\:normal", "기본 지형"],
        ["minecraft\\:flat", "평지"],
        ["minecraft\\:large_biomes", "넓은 생물군계"],
        ["minecraft\\:amplified", "증폭된 지형"],
      ),
    },
  ),
  field(
    "world",
    "textarea",
    "generator-settings",
    "{}",
    "월드 생성기 설정",
    "평지 같은 생성 방식에 넘길 세부 설정을 JSON으로 적습니다.",
    {
      warning: "잘못된 JSON은 월드 생성을 실패하게 할 수 있습니다.",
    },
  ),
  field(
    "world",
    "toggle",
    "generate-structures",
    "true",
    "구조물 생성",
    "새로 만드는 지역에 마을과 던전 같은 구조물을 생성합니다.",
  ),
  field(
    "world",
    "toggle",
    "allow-nether",
    "true",
    "네더 허용",
    "플레이어가 네더 차원으로 이동할 수 있게 합니다.",
    { versionNote: OLDER_SERVERS },
  ),
  field(
    "world",
    "toggle",
    "spawn-animals",
    "true",
    "동물 생성",
    "월드에 동물이 자연적으로 생성되게 합니다.",
    { versionNote: OLDER_SERVERS },
  ),
  field(
    "world",
    "toggle",
    "spawn-monsters",
    "true",
    "몬스터 생성",
    "월드에 적대적 몬스터가 자연적으로 생성되게 합니다.",
    { versionNote: OLDER_SERVERS },
  ),
  field("world", "toggle", "spawn-npcs", "true", "주민 생성", "마을에 주민이 생성되게 합니다.", {
    versionNote: OLDER_SERVERS,
  }),
  field(
    "world",
    "number",
    "spawn-protection",
    "16",
    "스폰 보호 범위",
    "월드 스폰 주변에서 일반 플레이어가 블록을 바꾸지 못하게 하는 반경입니다. 0은 끄기입니다.",
    { min: 0 },
  ),
  field(
    "world",
    "number",
    "max-world-size",
    "29999984",
    "최대 월드 크기",
    "월드 경계가 넓어질 수 있는 최대 반경을 블록 수로 정합니다.",
    { min: 1, max: 29999984 },
  ),

  // performance
  field(
    "performance",
    "number",
    "view-distance",
    "10",
    "시야 거리",
    "서버가 플레이어에게 보내는 청크 거리입니다.",
    { min: 2, max: 32 },
  ),
  field(
    "performance",
    "number",
    "simulation-distance",
    "10",
    "시뮬레이션 거리",
    "플레이어 주변에서 몹과 작물이 움직이는 청크 거리입니다.",
    { min: 2, max: 32 },
  ),
  field(
    "performance",
    "number",
    "entity-broadcast-range-percentage",
    "100",
    "엔티티 표시 거리 비율",
    "몹과 엔티티를 플레이어에게 전송하는 거리 비율입니다. 100이 기본입니다.",
    { min: 10, max: 1000 },
  ),
  field(
    "performance",
    "number",
    "network-compression-threshold",
    "256",
    "네트워크 압축 기준",
    "이 바이트보다 큰 패킷을 압축합니다. -1은 압축을 끕니다.",
    { min: -1 },
  ),
  field(
    "performance",
    "number",
    "max-tick-time",
    "60000",
    "틱 멈춤 감지 시간",
    "한 틱이 이 밀리초보다 오래 걸리면 감시기가 서버를 중단합니다. -1은 감시기를 끕니다.",
    { min: -1 },
  ),
  field(
    "performance",
    "number",
    "max-chained-neighbor-updates",
    "1000000",
    "연쇄 블록 업데이트 제한",
    "한 번에 이어지는 블록 업데이트 수를 제한합니다. -1은 제한하지 않음입니다.",
    { min: -1 },
  ),
  field(
    "performance",
    "toggle",
    "sync-chunk-writes",
    "true",
    "청크 동기 저장",
    "청크를 저장할 때 기록이 끝날 때까지 기다려 갑작스러운 종료에 대비합니다.",
  ),
  field(
    "performance",
    "toggle",
    "use-native-transport",
    "true",
    "네이티브 네트워크 사용",
    "Linux에서 더 빠른 네이티브 네트워크 처리를 사용합니다.",
  ),
  field(
    "performance",
    "number",
    "pause-when-empty-seconds",
    "-1",
    "빈 서버 일시정지 시간",
    "플레이어가 없을 때 지정한 초 뒤 서버 틱을 일시정지합니다. -1은 사용하지 않음입니다.",
    {
      min: -1,
      versionNote: NEWEST_SERVERS,
    },
  ),
  field(
    "performance",
    "select",
    "region-file-compression",
    "deflate",
    "월드 파일 압축",
    "월드의 지역 파일을 저장할 때 사용할 압축 방식입니다.",
    {
      options: options(["deflate", "Deflate - 호환성 권장"], ["lz4", "LZ4 - 속도 우선"]),
    },
  ),
  field(
    "performance",
    "number",
    "rate-limit",
    "0",
    "접속 시도 제한",
    "한 IP에서 초당 허용할 최대 패킷 수입니다. 0은 제한하지 않음입니다.",
    { min: 0 },
  ),

  // access
  field(
    "access",
    "toggle",
    "online-mode",
    "true",
    "정품 인증(온라인 모드)",
    "접속하는 플레이어의 계정을 Mojang 인증 서버로 확인합니다.",
    {
      warning: "끄면 이름 위조와 권한 탈취 위험이 커집니다. 프록시 구성이 아니라면 반드시 켜세요.",
    },
  ),
  field(
    "access",
    "toggle",
    "white-list",
    "false",
    "화이트리스트",
    "화이트리스트에 등록된 플레이어만 접속할 수 있게 합니다.",
  ),
  field(
    "access",
    "toggle",
    "enforce-whitelist",
    "false",
    "화이트리스트 즉시 적용",
    "화이트리스트를 다시 불러올 때 목록에 없는 접속자를 바로 내보냅니다.",
  ),
  field(
    "access",
    "toggle",
    "enforce-secure-profile",
    "true",
    "보안 프로필 강제",
    "Mojang이 서명한 채팅 키가 있는 플레이어만 접속할 수 있게 합니다.",
  ),
  field(
    "access",
    "toggle",
    "prevent-proxy-connections",
    "false",
    "프록시·VPN 접속 검사",
    "인증 서버와 다른 IP로 접속한 플레이어를 막습니다.",
  ),
  field(
    "access",
    "toggle",
    "accepts-transfers",
    "false",
    "서버 전송 허용",
    "다른 서버에서 /transfer로 넘어온 플레이어를 받습니다.",
    { versionNote: NEWEST_SERVERS },
  ),
  field(
    "access",
    "toggle",
    "log-ips",
    "true",
    "IP 주소 로그 기록",
    "플레이어가 접속할 때 IP 주소를 서버 로그에 남깁니다.",
    {
      warning: "로그 공유 전 Emberkeep의 개인정보 마스킹 기능을 사용하세요.",
    },
  ),

  // remote
  field(
    "remote",
    "toggle",
    "enable-query",
    "false",
    "Query 사용",
    "서버 목록 사이트 등이 서버 정보를 조회할 수 있게 합니다.",
  ),
  field("remote", "number", "query.port", "25565", "Query 포트", "Query 상태 조회에 사용할 UDP 포트입니다.", {
    min: 1,
    max: 65535,
  }),
  field(
    "remote",
    "toggle",
    "enable-rcon",
    "false",
    "RCON 사용",
    "외부 프로그램이 RCON으로 서버 명령을 실행할 수 있게 합니다.",
    {
      warning: "강한 비밀번호와 방화벽 설정 없이 인터넷에 공개하지 마세요.",
    },
  ),
  field(
    "remote",
    "number",
    "rcon.port",
    "25575",
    "RCON 포트",
    "RCON 원격 명령 연결에 사용할 TCP 포트입니다.",
    { min: 1, max: 65535 },
  ),
  field(
    "remote",
    "password",
    "rcon.password",
    "",
    "RCON 비밀번호",
    "RCON 접속에 사용할 비밀번호입니다. 파일에는 평문으로 저장됩니다.",
    {
      warning: "다른 사이트에서 쓰는 비밀번호를 재사용하지 마세요.",
    },
  ),
  field(
    "remote",
    "toggle",
    "broadcast-rcon-to-ops",
    "true",
    "RCON 명령을 OP에게 알림",
    "RCON으로 실행한 명령의 결과를 접속 중인 OP에게 보여 줍니다.",
  ),
  field(
    "remote",
    "toggle",
    "enable-jmx-monitoring",
    "false",
    "JMX 모니터링",
    "JMX로 서버의 틱 시간 같은 성능 정보를 볼 수 있게 합니다.",
  ),
  field(
    "remote",
    "toggle",
    "management-server-enabled",
    "false",
    "관리 서버 사용",
    "외부 도구가 관리 API로 서버를 제어할 수 있게 합니다.",
    {
      versionNote: "Minecraft 26.x 계열에서 제공되는 항목입니다.",
      warning: "설정 방법을 모르면 끈 상태를 유지하세요. 외부 공개 시 인증과 TLS가 필요합니다.",
    },
  ),
  field(
    "remote",
    "text",
    "management-server-host",
    "localhost",
    "관리 서버 주소",
    "관리 API가 연결될 네트워크 주소입니다. localhost는 이 PC에서만 접근할 수 있습니다.",
    { versionNote: MANAGEMENT_SERVER },
  ),
  field(
    "remote",
    "number",
    "management-server-port",
    "0",
    "관리 서버 포트",
    "관리 API 포트입니다. 0은 서버가 사용 가능한 포트를 자동 선택하게 합니다.",
    {
      min: 0,
      max: 65535,
      versionNote: MANAGEMENT_SERVER,
    },
  ),
  field(
    "remote",
    "password",
    "management-server-secret",
    "",
    "관리 서버 비밀키",
    "관리 API 인증에 사용하는 비밀키입니다. 자동 생성된 값을 그대로 사용하는 것을 권장합니다.",
    { versionNote: MANAGEMENT_SERVER },
  ),
  field(
    "remote",
    "text",
    "management-server-allowed-origins",
    "",
    "관리 서버 허용 출처",
    "관리 API에 접근할 수 있는 웹 출처를 쉼표로 구분합니다.",
    { versionNote: MANAGEMENT_SERVER },
  ),
  field(
    "remote",
    "toggle",
    "management-server-tls-enabled",
    "true",
    "관리 서버 TLS",
    "관리 API 연결을 TLS로 암호화합니다.",
    { versionNote: MANAGEMENT_SERVER },
  ),
  field(
    "remote",
    "text",
    "management-server-tls-keystore",
    "",
    "TLS 키 저장소 경로",
    "관리 API의 TLS 인증서가 담긴 키 저장소 파일 경로입니다.",
    { versionNote: MANAGEMENT_SERVER },
  ),
  field(
    "remote",
    "password",
    "management-server-tls-keystore-password",
    "",
    "TLS 키 저장소 비밀번호",
    "TLS 키 저장소를 여는 데 사용하는 비밀번호입니다.",
    { versionNote: MANAGEMENT_SERVER },
  ),

  // resourcePack
  field(
    "resourcePack",
    "text",
    "resource-pack",
    "",
    "리소스팩 주소",
    "접속한 플레이어에게 내려받게 할 리소스팩 zip 파일의 주소입니다.",
    {
      placeholder: "https://example.com/resource-pack.zip",
    },
  ),
  field(
    "resourcePack",
    "text",
    "resource-pack-sha1",
    "",
    "리소스팩 SHA-1",
    "다운로드 파일이 바뀌지 않았는지 확인하는 40자리 SHA-1 해시입니다.",
  ),
  field(
    "resourcePack",
    "text",
    "resource-pack-id",
    "",
    "리소스팩 UUID",
    "플레이어의 클라이언트가 리소스팩을 구분하는 UUID입니다.",
  ),
  field(
    "resourcePack",
    "textarea",
    "resource-pack-prompt",
    "",
    "리소스팩 안내 문구",
    "리소스팩을 받을지 물을 때 플레이어에게 보여 줄 문구입니다.",
  ),
  field(
    "resourcePack",
    "toggle",
    "require-resource-pack",
    "false",
    "리소스팩 필수 적용",
    "리소스팩을 거절한 플레이어의 접속을 끊습니다.",
  ),
  field(
    "resourcePack",
    "text",
    "initial-enabled-packs",
    "vanilla",
    "기본 활성 데이터팩",
    "새 월드를 만들 때 기본으로 활성화할 데이터팩을 쉼표로 구분합니다.",
  ),
  field(
    "resourcePack",
    "text",
    "initial-disabled-packs",
    "",
    "기본 비활성 데이터팩",
    "새 월드를 만들 때 자동으로 켜지 않을 데이터팩을 쉼표로 구분합니다.",
  ),

  // advanced
  field(
    "advanced",
    "toggle",
    "debug",
    "false",
    "디버그 로그",
    "문제 분석을 위한 자세한 디버그 정보를 로그에 남깁니다.",
  ),
  field(
    "advanced",
    "text",
    "bug-report-link",
    "",
    "버그 신고 주소",
    "연결이 끊긴 화면에서 플레이어에게 보여 줄 버그 신고 주소입니다.",
  ),
  field(
    "advanced",
    "toggle",
    "enable-code-of-conduct",
    "false",
    "행동 강령 사용",
    "접속한 플레이어에게 서버의 행동 강령을 보여 줍니다.",
    { versionNote: NEWEST_SERVERS },
  ),
  field(
    "advanced",
    "number",
    "chat-spam-threshold-seconds",
    "10",
    "채팅 스팸 기준 시간",
    "채팅을 너무 자주 보낸 플레이어를 스팸으로 판단하는 기준 시간입니다.",
    {
      min: 0,
      versionNote: NEWEST_SERVERS,
    },
  ),
  field(
    "advanced",
    "number",
    "command-spam-threshold-seconds",
    "10",
    "명령어 스팸 기준 시간",
    "명령어를 너무 자주 보낸 플레이어를 스팸으로 판단하는 기준 시간입니다.",
    {
      min: 0,
      versionNote: NEWEST_SERVERS,
    },
  ),
  field(
    "advanced",
    "number",
    "status-heartbeat-interval",
    "0",
    "상태 하트비트 간격",
    "서버 상태 신호를 보낼 간격입니다. 0은 기본 동작을 사용합니다.",
    {
      min: 0,
      versionNote: NEWEST_SERVERS,
    },
  ),
  field(
    "advanced",
    "text",
    "text-filtering-config",
    "",
    "텍스트 필터 설정",
    "채팅 필터 서비스에 연결할 설정을 적습니다.",
  ),
  field(
    "advanced",
    "number",
    "text-filtering-version",
    "0",
    "텍스트 필터 버전",
    "채팅 필터 서비스와 주고받을 형식의 버전입니다.",
    {
      min: 0,
      versionNote: NEWEST_SERVERS,
    },
  ),
  field(
    "advanced",
    "text",
    "server-name",
    "Unknown Server",
    "내부 서버 이름",
    "서버가 자신을 부를 때 쓰는 내부 이름입니다.",
    { versionNote: NEWEST_SERVERS },
  ),
];
