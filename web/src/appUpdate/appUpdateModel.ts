import { version as PACKAGE_VERSION } from "../../package.json";
import type { AppUpdateEnvironment } from "../api/records";

export type AppUpdateStatus =
  | "not_checked"
  | "checking"
  | "current"
  | "available"
  | "downloading"
  | "verifying"
  | "ready"
  | "installing"
  | "error";

export const updateStatusLabels: Record<AppUpdateStatus, string> = {
  not_checked: "확인 전",
  checking: "확인 중",
  current: "최신 버전",
  available: "업데이트 가능",
  downloading: "다운로드 중",
  verifying: "서명 확인 중",
  ready: "설치 준비 중",
  installing: "설치 중",
  error: "오류 발생",
};

const BUSY_STATUSES: ReadonlySet<AppUpdateStatus> = new Set([
  "checking",
  "downloading",
  "verifying",
  "installing",
]);

export function isBusyStatus(status: AppUpdateStatus): boolean {
  return BUSY_STATUSES.has(status);
}

export interface AppUpdatePreferences {
  autoCheckEnabled: boolean;
  lastCheckedAt: string | null;
  skippedVersion: string | null;
}

export interface AvailableUpdate {
  version: string;
  date?: string;
  notes: string;
  sizeBytes?: number;
}

export const PREFERENCES_KEY = "emberkeep.app-update.preferences.v1";
export const DEFAULT_APP_VERSION = PACKAGE_VERSION;
export const AUTO_CHECK_INTERVAL = 24 * 60 * 60 * 1000;
/** The platform whose entry of a release manifest this build downloads. */
export const RELEASE_PLATFORM = "linux-x86_64";

const PROJECT_SITE = "https://emberkeep.example";

export const FALLBACK_UPDATE_ENVIRONMENT: AppUpdateEnvironment = {
  distributionMode: "portable",
  canInstallUpdates: false,
  signatureConfigured: false,
  updateEndpoint: `${PROJECT_SITE}/updates/stable/latest.json`,
  downloadPage: `${PROJECT_SITE}/#download`,
};

export const DEFAULT_PREFERENCES: AppUpdatePreferences = {
  autoCheckEnabled: true,
  lastCheckedAt: null,
  skippedVersion: null,
};

/** A stored text: fields of the wrong type take their defaults, and a text that is no JSON object gives all. */
export function readPreferences(text: string | null): AppUpdatePreferences {
  let stored: unknown;
  try {
    stored = text === null ? null : JSON.parse(text);
  } catch {
    stored = null;
  }
  if (typeof stored !== "object" || stored === null || Array.isArray(stored))
    return { ...DEFAULT_PREFERENCES };
  const record = stored as Record<string, unknown>;
  return {
    autoCheckEnabled: typeof record.autoCheckEnabled === "boolean" ? record.autoCheckEnabled : true,
    lastCheckedAt: typeof record.lastCheckedAt === "string" ? record.lastCheckedAt : null,
    skippedVersion: typeof record.skippedVersion === "string" ? record.skippedVersion : null,
  };
}

export function shouldCheckForUpdate(
  manual: boolean,
  enabled: boolean,
  lastCheckedAt: string | null,
  now: Date,
): boolean {
  if (manual) return true;
  if (!enabled) return false;
  if (lastCheckedAt === null) return true;
  const last = Date.parse(lastCheckedAt);
  if (!Number.isFinite(last)) return true;
  return now.getTime() - last >= AUTO_CHECK_INTERVAL;
}

export function parseStableVersion(text: string): [number, number, number] | null {
  const match = /^(\d+)\.(\d+)\.(\d+)$/.exec(text.trim());
  if (!match) return null;
  return [Number(match[1]), Number(match[2]), Number(match[3])];
}

export function compareStableVersions(a: string, b: string): -1 | 0 | 1 | null {
  const left = parseStableVersion(a);
  const right = parseStableVersion(b);
  if (!left || !right) return null;
  for (let i = 0; i < 3; i += 1) {
    if (left[i]! !== right[i]!) return left[i]! > right[i]! ? 1 : -1;
  }
  return 0;
}

export type ReleaseClass = "invalid" | "current" | "skipped" | "available";

export function classifyRelease(current: string, candidate: string, skipped: string | null): ReleaseClass {
  const order = compareStableVersions(candidate, current);
  if (order === null) return "invalid";
  if (order <= 0) return "current";
  if (candidate === skipped) return "skipped";
  return "available";
}

function positiveSize(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : undefined;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The release's size in bytes: the manifest's own, else that of this platform's entry. */
export function releaseSizeFrom(manifest: unknown): number | undefined {
  if (!isRecord(manifest)) return undefined;
  const own = positiveSize(manifest.size);
  if (own !== undefined) return own;
  if (!isRecord(manifest.platforms)) return undefined;
  const entry = manifest.platforms[RELEASE_PLATFORM];
  return isRecord(entry) ? positiveSize(entry.size) : undefined;
}

const ERROR_RULES: [string[], string][] = [
  [
    ["signature", "minisign", "public key"],
    "업데이트 서명이 올바르지 않아 설치를 중단했습니다. 기존 앱과 서버 파일은 변경되지 않았습니다.",
  ],
  [
    ["json", "deserialize", "parse"],
    "업데이트 서버의 응답 형식이 올바르지 않습니다. 잠시 후 다시 확인해 주세요.",
  ],
  [
    ["architecture", "unsupported", "target"],
    "현재 Windows 아키텍처를 지원하는 업데이트 파일을 찾지 못했습니다.",
  ],
  [
    ["network", "connect", "resolve", "dns", "timed out", "http status", "offline", "fetch"],
    "인터넷 또는 업데이트 서버에 연결하지 못했습니다. 앱과 서버는 계속 정상적으로 사용할 수 있습니다.",
  ],
  [["cancel"], "사용자가 Emberkeep 앱 업데이트를 취소했습니다."],
  [["portable"], "포터블판에서는 앱 안에서 업데이트를 설치할 수 없습니다."],
];

// A failed request names its address ("request to https://…/latest.json failed: …", "Could not resolve
// host: …"), whose words must not decide what kind of failure it was.
const ADDRESS = /[a-z][a-z0-9+.-]*:\/\/\S+|(?<=\b(?:host|connect to):? )\S+/gi;

function withoutAddresses(message: string): string {
  return message.replace(ADDRESS, "");
}

export function describeUpdateError(failure: unknown): string {
  const message =
    failure instanceof Error
      ? failure.message
      : isRecord(failure) && typeof failure.message === "string"
        ? failure.message
        : String(failure ?? "");
  const lower = withoutAddresses(message).toLowerCase();
  for (const [words, text] of ERROR_RULES) {
    if (words.some((word) => lower.includes(word))) return text;
  }
  return message || "Emberkeep 앱 업데이트 중 알 수 없는 오류가 발생했습니다.";
}

const timeFormat = new Intl.DateTimeFormat("ko-KR", { dateStyle: "medium", timeStyle: "short" });

export function formatUpdateTime(text: string | null | undefined): string {
  if (!text) return "아직 확인하지 않음";
  const time = new Date(text);
  if (!Number.isFinite(time.getTime())) return "알 수 없음";
  return timeFormat.format(time);
}

const SIZE_UNITS = ["B", "KB", "MB", "GB"];

export function formatUpdateSize(bytes: number | null | undefined): string | undefined {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes <= 0) return undefined;
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${unit === 0 ? value.toFixed(0) : value.toFixed(1)} ${SIZE_UNITS[unit]}`;
}

/** The percentage done, when the size is known. */
export function progressOf(receivedBytes: number, totalBytes: number | undefined): number | undefined {
  if (typeof totalBytes !== "number" || !(totalBytes > 0)) return undefined;
  return Math.min(100, Math.round((receivedBytes / totalBytes) * 100));
}

export type NoteBlock = { kind: "heading" | "bullet" | "paragraph"; text: string };

/** The notes as lines of plain text: tags are dropped, headings and bullets lose their marks. */
export function releaseNoteBlocks(notes: string): NoteBlock[] {
  return notes
    .replace(/<[^>]*>/g, "")
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "")
    .map((line): NoteBlock => {
      const heading = /^#{1,3}\s+(.*)$/.exec(line);
      if (heading) return { kind: "heading", text: heading[1]! };
      const bullet = /^[-*]\s+(.*)$/.exec(line);
      if (bullet) return { kind: "bullet", text: bullet[1]! };
      return { kind: "paragraph", text: line };
    });
}
