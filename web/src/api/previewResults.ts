// The sample answers of the browser preview. Each call builds a fresh one.
import { DEFAULT_ANTI_XRAY_CONFIG } from "./antiXrayDefaults";
import { fallbackCoreVersions } from "./fallbackCoreVersions";
import type * as R from "./records";

const PROJECT_SITE = "https://emberkeep.example";
const MAP_ADDRESS = "http://127.0.0.1:8124/";

export const previewUpdateEnvironment = (): R.AppUpdateEnvironment => ({
  distributionMode: "portable",
  canInstallUpdates: false,
  signatureConfigured: false,
  updateEndpoint: `${PROJECT_SITE}/updates/stable/latest.json`,
  downloadPage: `${PROJECT_SITE}/#download`,
});

export const previewStopAllServers = (): R.StopAllServersResult => ({
  stopped: true,
  remainingServerIds: [],
  message: "브라우저 미리보기에서는 실행 중인 서버가 없습니다.",
});

export const previewClosePolicy = (): R.ClosePolicy => ({
  activeScheduleCount: 0,
  runningServerCount: 0,
  shouldMinimizeToTray: false,
  warning: null,
});

export function previewCoreVersions(core: string): R.CoreVersionList {
  const versions = fallbackCoreVersions(core);
  return {
    versions,
    latest: versions[0],
    source: "브라우저 미리보기 기본값",
    message: "실행 파일에서는 코어 공식 API에서 버전을 불러옵니다.",
  };
}

export const previewRuntimeConfig = (): R.RuntimeConfig => ({
  javaPath: "java",
  ramMb: 4096,
  port: 25565,
  encoding: "UTF-8",
  jarName: "server.jar",
  nogui: true,
  extraArgs: "",
  preTouchMemory: true,
});

export const previewServerProperties = (): R.ServerProperties => ({
  "server-port": "25565",
  motd: "Emberkeep 서버",
  gamemode: "survival",
  difficulty: "normal",
  "online-mode": "true",
  pvp: "true",
  "enable-command-block": "false",
  "max-players": "20",
  "view-distance": "10",
  "simulation-distance": "10",
});

export const previewAntiXrayStatus = (): R.AntiXrayStatus => ({
  supported: true,
  layout: "modern",
  exists: false,
  supportsEngineMode3: true,
  config: structuredClone(DEFAULT_ANTI_XRAY_CONFIG),
  message: "데스크톱 앱에서는 Paper 설정 파일에서 현재 값을 불러옵니다.",
});

export const previewMapStatus = (): R.MapPluginStatus => ({
  installed: false,
  supportedServer: true,
  kind: "none",
  port: 8124,
  enabled: true,
  localUrl: MAP_ADDRESS,
  lanUrl: MAP_ADDRESS,
  message: "브라우저 미리보기에서는 지도 플러그인 상태를 읽지 않습니다.",
});

export const previewPlayerOverview = (): R.PlayerOverview => ({
  known: [],
  ops: [],
  whitelist: [],
  banned: [],
});

export const previewOnlinePlayers = (): R.OnlinePlayers => ({
  known: false,
  players: [],
  source: "unavailable",
  checkedAt: new Date().toISOString(),
  message: "앱에서 실행하면 현재 접속 중인 플레이어를 확인할 수 있습니다.",
});

export const previewStorageStatus = (): R.StorageStatus => ({
  path: "",
  totalBytes: 0,
  availableBytes: 0,
  usedPercent: 0,
  low: false,
  message: "Emberkeep 데스크톱 앱에서 저장공간을 확인할 수 있습니다.",
});
