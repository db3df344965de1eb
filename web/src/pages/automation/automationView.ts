import type { ServerInstance } from "../../api/records";
import type { BadgeTone } from "../../components/Badge";
import type {
  PlayerPolicy,
  RunStatus,
  ScheduleAction,
  ScheduleHistoryItem,
  ScheduleTrigger,
  ScheduleView,
} from "../../automation/records";
import { sortSchedules } from "../../automation/vocabulary";

export const ALL = "all";

export interface AutomationFilters {
  /** A server id, or "all". */
  serverFilter: string;
  /** An action, or "all". */
  actionFilter: ScheduleAction | typeof ALL;
  /** A schedule id, or "all". */
  historySchedule: string;
}

export interface AutomationSummary {
  next: ScheduleView | null;
  active: number;
  completed: number;
  failed: number;
  missed: number;
}

export interface AutomationView {
  shownSchedules: ScheduleView[];
  filteredHistory: ScheduleHistoryItem[];
  shownHistory: ScheduleHistoryItem[];
  summary: AutomationSummary;
}

export function runStatusTone(status: RunStatus | string): BadgeTone {
  switch (status) {
    case "completed":
      return "green";
    case "failed":
    case "missed":
      return "red";
    case "running":
      return "blue";
    case "delayed":
      return "amber";
    default:
      return "zinc";
  }
}

/** The record's server name, else the name in the shell's list, else the id in words. */
export function scheduleServerLabel(
  record: { serverId: string; serverName?: string | null },
  servers: readonly Pick<ServerInstance, "id" | "name">[],
): string {
  if (record.serverName) return record.serverName;
  const known = servers.find(({ id }) => id === record.serverId);
  return known ? known.name : `알 수 없는 서버 (${record.serverId})`;
}

function passes(record: { serverId: string; action: ScheduleAction }, filters: AutomationFilters): boolean {
  return (
    (filters.serverFilter === ALL || filters.serverFilter === record.serverId) &&
    (filters.actionFilter === ALL || filters.actionFilter === record.action)
  );
}

function count(history: readonly ScheduleHistoryItem[], status: RunStatus): number {
  return history.filter((item) => item.status === status).length;
}

/** What the page shows of its lists under the filters. */
export function automationView(
  schedules: readonly ScheduleView[],
  history: readonly ScheduleHistoryItem[],
  filters: AutomationFilters,
): AutomationView {
  const shownSchedules = sortSchedules(schedules.filter((schedule) => passes(schedule, filters)));
  const filteredHistory = history.filter((item) => passes(item, filters));
  const shownHistory = filteredHistory
    .filter((item) => filters.historySchedule === ALL || item.scheduleId === filters.historySchedule)
    .toSorted((a, b) => (Date.parse(b.scheduledAt) || 0) - (Date.parse(a.scheduledAt) || 0));
  return {
    shownSchedules,
    filteredHistory,
    shownHistory,
    summary: {
      next: shownSchedules.find((schedule) => schedule.enabled && schedule.nextRunAt) ?? null,
      active: shownSchedules.filter((schedule) => schedule.enabled).length,
      completed: count(filteredHistory, "completed"),
      failed: count(filteredHistory, "failed"),
      missed: count(filteredHistory, "missed"),
    },
  };
}

/** Whether any of the page's operations on the schedule `id` is under way. */
export function isScheduleBusy(keys: Iterable<string>, id: string): boolean {
  for (const key of keys) if (key.endsWith(`:${id}`)) return true;
  return false;
}

/** The list with `value` added at its end, or without it when it was there. */
export function toggled(list: readonly number[], value: number): number[] {
  return list.includes(value) ? list.filter((other) => other !== value) : [...list, value];
}

/** A run of a failed or missed item can be started again while its schedule exists. */
export function canRunAgain(item: ScheduleHistoryItem, schedules: readonly ScheduleView[]): boolean {
  return (
    (item.status === "failed" || item.status === "missed") &&
    schedules.some((schedule) => schedule.id === item.scheduleId)
  );
}

export const triggerKindOptions: readonly { value: ScheduleTrigger["kind"]; label: string }[] = [
  { value: "after_minutes", label: "몇 분 뒤" },
  { value: "at", label: "지정 시각" },
  { value: "daily", label: "매일" },
  { value: "weekly", label: "요일" },
];

export const playerPolicyOptions: readonly { value: PlayerPolicy; label: string; description: string }[] = [
  { value: "proceed", label: "예정대로", description: "접속자가 있어도 예약 시각에 실행" },
  { value: "delay", label: "연기", description: "정한 시간만큼 실행을 미룸" },
  { value: "cancel", label: "이번만 취소", description: "해당 회차만 실행하지 않음" },
];

export const announcementOffsetOptions: readonly { seconds: number; label: string }[] = [
  { seconds: 600, label: "10분 전" },
  { seconds: 300, label: "5분 전" },
  { seconds: 60, label: "1분 전" },
  { seconds: 30, label: "30초 전" },
  { seconds: 10, label: "10초 전" },
];
