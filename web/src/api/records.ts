// The JSON records of the native commands and events. Times are RFC 3339 texts.
import type { ByteList } from "../shell/requestBody";

export type ServerStatus = "stopped" | "starting" | "running" | "stopping" | "error";

export interface ServerInstance {
  id: string;
  name: string;
  path: string;
  minecraftVersion: string;
  core: string;
  coreDisplayName: string;
  ramMb: number;
  port: number;
  status: ServerStatus;
  javaPath: string | null;
  createdAt: string;
  lastStartedAt: string | null;
  autoUpdate: boolean;
  updateNotifications: boolean;
}

export interface CreateServerRequest {
  name: string;
  minecraftVersion: string;
  core: string;
  ramMb: number;
  port: number;
  eulaAccepted: boolean;
  installRecommendedMods: boolean;
  folderPath?: string;
  externalJarPath?: string;
  externalJarFileName?: string;
  externalJarBytes?: ByteList;
}

export type ServerPathTarget =
  "root" | "logs" | "mods" | "plugins" | "backups" | "worlds" | "properties" | "dynmap";

/** The payload of the event "server-log". */
export interface ConsoleLine {
  serverId: string;
  line: string;
  at: string;
}

export interface ServerLogFile {
  name: string;
  path: string;
  sizeBytes: number;
  modifiedAt: string | null;
  kind: "log" | "crash";
}

export interface DiagnosticIssue {
  id: string;
  severity: string;
  type: string;
  summary: string;
  cause: string;
  impact: string;
  solution: string;
  recommendation: string;
  relatedLines: string[];
}

export interface CoreVersionList {
  versions: string[];
  latest: string | null;
  source: string;
  message: string;
}

export interface CoreUpdateCheck {
  available: boolean;
  current: string;
  latest: string;
  message: string;
}

export interface ModInfo {
  name: string;
  projectId: string;
  version: string;
  fileName: string;
  side: string;
  required: boolean;
}

export interface PluginFile {
  name: string;
  fileName: string;
  path: string;
  sizeBytes: number;
}

export interface RuntimeConfig {
  javaPath: string | null;
  ramMb: number;
  port: number;
  encoding: string;
  jarName: string;
  nogui: boolean;
  extraArgs: string;
  preTouchMemory: boolean;
}

export type ServerProperties = Record<string, string>;

export interface AntiXrayConfig {
  enabled: boolean;
  engineMode: number;
  maxBlockHeight: number;
  updateRadius: number;
  lavaObscures: boolean;
  usePermission: boolean;
  protectNether: boolean;
  hiddenBlocks: string[];
  replacementBlocks: string[];
}

export interface AntiXrayStatus {
  supported: boolean;
  layout: "modern" | "legacy" | "unsupported";
  configPath?: string | null;
  exists: boolean;
  supportsEngineMode3: boolean;
  backupPath?: string | null;
  config: AntiXrayConfig;
  message: string;
}

export interface WorldInfo {
  name: string;
  path: string;
  sizeBytes: number;
  dimension: string;
  modifiedAt: string | null;
}

export interface WorldFolderCandidate {
  sourcePath: string;
  name: string;
  sizeBytes: number;
  hasNether: boolean;
  hasEnd: boolean;
  playerDataCount: number;
}

export interface WorldImportResult {
  worldName: string;
  backupPath: string | null;
  sizeBytes: number;
  importedDimensions: string[];
  message: string;
}

export interface MapPluginStatus {
  installed: boolean;
  supportedServer: boolean;
  kind: string;
  pluginName?: string | null;
  pluginFile?: string | null;
  configPath?: string | null;
  port: number;
  enabled: boolean;
  localUrl: string;
  lanUrl: string;
  message: string;
}

export interface PlayerEntry {
  name: string;
  uuid: string | null;
}

export interface PlayerOverview {
  known: PlayerEntry[];
  ops: PlayerEntry[];
  whitelist: PlayerEntry[];
  banned: PlayerEntry[];
}

export interface OnlinePlayer extends PlayerEntry {
  world: string | null;
  x: number | null;
  y: number | null;
  z: number | null;
}

export interface OnlinePlayers {
  known: boolean;
  online?: number | null;
  maxPlayers?: number | null;
  players: OnlinePlayer[];
  source: string;
  checkedAt: string;
  message: string;
}

export interface JavaInstall {
  path: string;
  version: string;
  majorVersion: number;
  vendor: string | null;
  recommended: boolean;
}

export interface PortCheck {
  port: number;
  available: boolean;
  message: string;
  suggestedPort: number | null;
  lanIp: string;
  address: string;
}

export interface StorageStatus {
  path: string;
  totalBytes: number;
  availableBytes: number;
  usedPercent: number;
  low: boolean;
  message: string;
}

export type BackupKind = "jar" | "mods" | "plugins" | "world" | "full";

export interface BackupInfo {
  id: string;
  serverId: string;
  kind: BackupKind;
  path: string;
  createdAt: string;
  sizeBytes: number;
  /** One line for each entry that the copy left out; empty in listings. */
  leftOut: string[];
}

export interface AppUpdateEnvironment {
  distributionMode: string;
  canInstallUpdates: boolean;
  signatureConfigured: boolean;
  updateEndpoint: string;
  downloadPage: string;
}

export interface StopAllServersResult {
  stopped: boolean;
  remainingServerIds: string[];
  message: string;
}

export interface ClosePolicy {
  activeScheduleCount: number;
  runningServerCount: number;
  shouldMinimizeToTray: boolean;
  warning: string | null;
}
