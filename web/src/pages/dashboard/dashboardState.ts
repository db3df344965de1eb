import type { BackupInfo, ServerInstance, StorageStatus } from "../../api/records";
import type { ScheduleView } from "../../automation/records";
import { sortSchedules } from "../../automation/vocabulary";
import { formatBytes } from "../../lib/format";

export const STORAGE_UNKNOWN = "저장공간을 확인할 수 없습니다.";

/** A missing or unreadable time counts as the oldest. */
function timeValue(time: string): number {
  return Date.parse(time) || 0;
}

/** The backups of every server, newest first. */
export function newestBackupsFirst(backups: readonly BackupInfo[]): BackupInfo[] {
  return backups.toSorted((a, b) => timeValue(b.createdAt) - timeValue(a.createdAt));
}

/** The sentence about servers whose backups could not be read; none when all could. */
export function backupErrorText(failedCount: number): string | null {
  return failedCount > 0 ? `${failedCount}개 서버의 백업 정보를 불러오지 못했습니다.` : null;
}

/** The active schedule that runs next: the first in schedule order that has a next run. */
export function nextActiveSchedule(schedules: readonly ScheduleView[]): ScheduleView | null {
  return sortSchedules(schedules).find((schedule) => schedule.enabled && schedule.nextRunAt) ?? null;
}

/** The schedule's server by its stored name, else by the server list. */
export function scheduleServerName(schedule: ScheduleView, servers: readonly ServerInstance[]): string {
  return schedule.serverName || servers.find(({ id }) => id === schedule.serverId)?.name || "서버";
}

/** A storage status worth showing, or why there is none. */
export function storageOutcome(status: StorageStatus): {
  status: StorageStatus | null;
  error: string | null;
} {
  if (status.totalBytes > 0) return { status, error: null };
  return { status: null, error: status.message || STORAGE_UNKNOWN };
}

export function storageSummary(status: StorageStatus): string {
  return `${formatBytes(status.availableBytes)} 남음 · ${Math.round(status.usedPercent)}% 사용`;
}
