import type { MapPluginStatus, ServerStatus, WorldImportResult } from "../../../api/records";
import type { BadgeTone } from "../../../components/Badge";
import { isFullyStopped } from "../serverStatus";

const DEFAULT_MAP_ADDRESS = "http://127.0.0.1:8124/";

/** The map card's status until the first answer. */
export const defaultMapStatus: MapPluginStatus = {
  installed: false,
  supportedServer: true,
  kind: "none",
  port: 8124,
  enabled: true,
  localUrl: DEFAULT_MAP_ADDRESS,
  lanUrl: DEFAULT_MAP_ADDRESS,
  message: "지도 플러그인 상태를 아직 확인하지 않았습니다.",
};

export const OWN_MAP_KIND = "emberkeepmap";

export function mapBadge({ installed, pluginName }: MapPluginStatus): { text: string; tone: BadgeTone } {
  if (!installed) return { text: "지도 플러그인 없음", tone: "zinc" };
  return { text: `${pluginName || "지도 플러그인"} 감지됨`, tone: "green" };
}

/**
 * The button that installs or updates our own map plugin, or null where another map plugin is installed.
 * It cannot be pressed while the server runs, while an install is under way, or on a core without plugins.
 */
export function mapInstallButton(
  status: MapPluginStatus,
  serverStatus: ServerStatus,
  installing: boolean,
): { label: string; disabled: boolean } | null {
  if (status.installed && status.kind !== OWN_MAP_KIND) return null;
  return {
    label: status.installed ? "지도 업데이트" : "Emberkeep 지도 설치",
    disabled: serverStatus === "running" || installing || !status.supportedServer,
  };
}

/** A world may be chosen and replaced only on a server that is fully stopped, with no world work under way. */
export function worldChangeBlocked(serverStatus: ServerStatus, busyKeys: readonly string[], keys: string[]) {
  return !isFullyStopped(serverStatus) || keys.some((key) => busyKeys.includes(key));
}

export function importQuestion(name: string): string {
  return `"${name}" 월드를 이 서버에서 사용할까요?\n\n현재 월드는 자동으로 backups/worlds에 백업한 뒤 교체합니다. Minecraft 버전이 다르면 첫 실행 때 월드 변환이 진행될 수 있습니다.`;
}

export function importDoneMessage({ message, importedDimensions, backupPath }: WorldImportResult): string {
  const backup = backupPath ? ` · 기존 월드 백업: ${backupPath}` : "";
  // Lines after the first tell what the copy left out.
  const [summary, ...leftOut] = message.split("\n");
  return [`${summary} 적용된 차원: ${importedDimensions.join(", ")}${backup}`, ...leftOut].join("\n");
}
