function inLargestUnit(count: number, units: readonly string[]): string {
  let value = count;
  let unit = 0;
  for (; value >= 1024 && unit < units.length - 1; unit++) value /= 1024;
  return `${value.toFixed(value >= 10 ? 0 : 1)} ${units[unit]}`;
}

/** A byte count in the largest fitting unit, with one decimal below 10: "1.5 KB", "12 MB". */
export function formatBytes(count: number): string {
  if (!Number.isFinite(count) || count <= 0) return "0 B";
  return inLargestUnit(count, ["B", "KB", "MB", "GB", "TB"]);
}

/** A file's size. Unlike `formatBytes` it shows bytes without a decimal and has no unit above GB. */
export function formatSize(bytes?: number | null): string {
  if (!bytes) return "0 B";
  return bytes < 1024 ? `${bytes} B` : inLargestUnit(bytes, ["B", "KB", "MB", "GB"]);
}

/** Megabytes of memory as gigabytes with one decimal: "1.5 GB". */
export function formatRam(ramMb: number): string {
  return `${(ramMb / 1024).toFixed(1)} GB`;
}

const backupKindLabels = new Map([
  ["world", "월드"],
  ["plugins", "플러그인"],
  ["mods", "모드"],
  ["jar", "서버 코어"],
]);

export function backupKindLabel(kind: string): string {
  return backupKindLabels.get(kind) ?? "전체";
}
