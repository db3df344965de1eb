import { defaultAntiXrayConfig } from "../../../api/antiXrayDefaults";
import type { AntiXrayStatus, RuntimeConfig, ServerInstance, ServerProperties } from "../../../api/records";

type ServerFacts = Pick<ServerInstance, "javaPath" | "ramMb" | "port" | "core" | "minecraftVersion">;

const PAPER_FAMILY = new Set(["paper", "purpur", "folia"]);

/** The launch settings of a server whose own are not known yet. */
export function defaultRuntimeEdit(server?: ServerFacts): RuntimeConfig {
  return {
    javaPath: server?.javaPath || "java",
    ramMb: server?.ramMb || 4096,
    port: server?.port || 25565,
    encoding: "UTF-8",
    jarName: "server.jar",
    nogui: true,
    extraArgs: "",
    preTouchMemory: true,
  };
}

/** The entries that every server.properties copy holds, whether the file has them or not. */
export function defaultPropertiesEdit(server?: ServerFacts): ServerProperties {
  return {
    "server-port": server?.port ? String(server.port) : "25565",
    motd: "Emberkeep 서버",
    gamemode: "survival",
    difficulty: "normal",
    "online-mode": "true",
    "white-list": "false",
    hardcore: "false",
    pvp: "true",
    "enable-command-block": "false",
    "allow-flight": "false",
    "max-players": "20",
    "view-distance": "10",
    "simulation-distance": "10",
    "allow-nether": "true",
    "spawn-protection": "16",
  };
}

/** What the anti-xray tab shows while the server's own status is not known. */
export function fallbackAntiXrayStatus(server: ServerFacts | undefined, message?: string): AntiXrayStatus {
  const supported = PAPER_FAMILY.has(server?.core ?? "");
  const version = server?.minecraftVersion ?? "";
  return {
    supported,
    layout: supported ? (version.startsWith("1.18") ? "legacy" : "modern") : "unsupported",
    exists: false,
    supportsEngineMode3: version.startsWith("26."),
    config: defaultAntiXrayConfig(),
    message:
      message ||
      (supported
        ? "안티 엑스레이 설정을 아직 불러오지 않았습니다."
        : "Paper, Purpur, Folia 서버에서 사용할 수 있습니다."),
  };
}
