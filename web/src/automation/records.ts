// The JSON records of the scheduler's commands and events. Times are ISO texts.

export type ScheduleAction = "start" | "stop" | "restart" | "backup";
export type RunStatus = "pending" | "running" | "completed" | "failed" | "missed" | "delayed" | "cancelled";
export type PlayerPolicy = "proceed" | "delay" | "cancel";

export type ScheduleTrigger =
  | { kind: "after_minutes"; minutes: number }
  | { kind: "at"; at: string }
  | { kind: "daily"; time: string; timezone: string }
  | { kind: "weekly"; time: string; weekdays: number[]; timezone: string };

export interface ScheduleRequest {
  schemaVersion: number;
  serverId: string;
  action: ScheduleAction;
  trigger: ScheduleTrigger;
  enabled: boolean;
  announcement: { enabled: boolean; offsetsSeconds: number[]; message: string };
  backupAfterStop: boolean;
  playerPolicy: PlayerPolicy;
  playerDelayMinutes: number;
  maxPlayerDelays: number;
  missedRunGraceMinutes: number;
}

export interface ScheduleLastResult {
  status: RunStatus;
  at: string;
  message: string | null;
  error: string | null;
}

export interface ScheduleView extends ScheduleRequest {
  id: string;
  nextRunAt: string | null;
  createdAt: string;
  updatedAt: string;
  delayCount: number;
  lastResult: ScheduleLastResult | null;
  lastError: string | null;
  serverName: string | null;
}

export type ScheduleFilter = Partial<Pick<ScheduleRequest, "serverId" | "action" | "enabled">>;

export interface ScheduleHistoryFilter {
  limit?: number;
}

export interface ScheduleHistoryItem {
  id: string;
  scheduleId: string;
  serverId: string;
  action: ScheduleAction;
  status: RunStatus;
  scheduledAt: string;
  startedAt: string | null;
  finishedAt: string | null;
  delayCount: number;
  serverName: string | null;
  message: string | null;
  error: string | null;
}

export interface ScheduleConflict {
  type: "server_already_running" | "server_already_stopped" | "overlapping_schedule";
  title: string;
  message: string;
  severity: "warning";
  scheduleId: string | null;
  serverId: string | null;
}

/** What the page reads of the event "schedule-run-finished". */
export interface FinishedRun {
  serverId: string;
  action: string;
  status: string;
  message: string;
  error: string | null;
}

/** The payload of the event "schedule-engine-error". */
export interface EngineError {
  scheduleId?: string | null;
  error: string;
}
