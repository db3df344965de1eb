import type { RunStatus, ScheduleAction, ScheduleTrigger, ScheduleView } from "./records";
import { formatScheduleTime } from "./scheduleTime";

/** The actions, in the order in which they are offered. */
export const actionLabels: Record<ScheduleAction, string> = {
  start: "서버 시작",
  stop: "서버 종료",
  restart: "서버 재시작",
  backup: "서버 백업",
};

export const runStatusLabels: Record<RunStatus, string> = {
  pending: "대기 중",
  running: "실행 중",
  completed: "완료",
  failed: "실패",
  missed: "놓침",
  delayed: "연기",
  cancelled: "취소",
};

/** By weekday number; 0 is Sunday. */
export const weekdayLetters = ["일", "월", "화", "수", "목", "금", "토"] as const;

export function actionStopsServer(action: ScheduleAction): boolean {
  return action === "stop" || action === "restart";
}

export function describeTrigger(trigger: ScheduleTrigger): string {
  switch (trigger.kind) {
    case "after_minutes":
      return `${trigger.minutes}분 뒤 한 번`;
    case "at":
      return `${formatScheduleTime(trigger.at)} 한 번`;
    case "daily":
      return `매일 ${trigger.time}`;
    case "weekly":
      return `매주 ${trigger.weekdays.map((day) => weekdayLetters[day]).join("·")} ${trigger.time}`;
  }
}

/** A sorted copy: active schedules before paused ones, each group by its next run, those without one last. */
export function sortSchedules<T extends Pick<ScheduleView, "enabled" | "nextRunAt">>(
  list: readonly T[],
): T[] {
  const nextRun = ({ nextRunAt }: T) => Date.parse(nextRunAt ?? "") || Number.MAX_SAFE_INTEGER;
  return list.toSorted((a, b) => Number(b.enabled) - Number(a.enabled) || nextRun(a) - nextRun(b));
}
