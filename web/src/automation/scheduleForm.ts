import type { PlayerPolicy, ScheduleAction, ScheduleRequest, ScheduleTrigger } from "./records";
import { browserTimeZone, fromLocalInputValue, toLocalInputValue } from "./scheduleTime";
import { actionStopsServer } from "./vocabulary";

/** When a stop or restart is announced, in seconds before it. */
export const defaultAnnouncementOffsets: readonly number[] = [600, 300, 60, 30, 10];

/** The state of the schedule form. Numbers stay as typed until the form is converted. */
export interface ScheduleForm {
  serverId: string;
  action: ScheduleAction;
  triggerKind: ScheduleTrigger["kind"];
  afterMinutes: string;
  /** Local YYYY-MM-DDTHH:MM. */
  at: string;
  /** HH:MM. */
  time: string;
  weekdays: number[];
  enabled: boolean;
  announcementEnabled: boolean;
  announcementOffsetsSeconds: number[];
  announcementMessage: string;
  backupAfterStop: boolean;
  playerPolicy: PlayerPolicy;
  playerDelayMinutes: string;
  maxPlayerDelays: string;
  missedRunGraceMinutes: string;
}

/** The form of a new schedule: start the server in half an hour. */
export function defaultScheduleForm(serverId: string, now: Date): ScheduleForm {
  const at = toLocalInputValue(new Date(now.getTime() + 30 * 60_000));
  return {
    serverId,
    action: "start",
    triggerKind: "after_minutes",
    afterMinutes: "30",
    at,
    time: at.slice(-"HH:MM".length),
    weekdays: [now.getDay()],
    enabled: true,
    announcementEnabled: false,
    announcementOffsetsSeconds: [...defaultAnnouncementOffsets],
    announcementMessage: "[Emberkeep] 서버가 {time} 뒤 {action}됩니다.",
    backupAfterStop: false,
    playerPolicy: "proceed",
    playerDelayMinutes: "10",
    maxPlayerDelays: "3",
    missedRunGraceMinutes: "15",
  };
}

function triggerFields(trigger: ScheduleTrigger): Partial<ScheduleForm> {
  switch (trigger.kind) {
    case "after_minutes":
      return { afterMinutes: String(trigger.minutes) };
    case "at":
      return { at: toLocalInputValue(trigger.at) };
    case "daily":
      return { time: trigger.time };
    case "weekly":
      return { time: trigger.time, weekdays: [...trigger.weekdays] };
  }
}

/** The form that edits `schedule`. The fields of the other trigger kinds hold their defaults. */
export function scheduleFormFrom(schedule: ScheduleRequest, now: Date): ScheduleForm {
  return {
    ...defaultScheduleForm(schedule.serverId, now),
    ...triggerFields(schedule.trigger),
    action: schedule.action,
    triggerKind: schedule.trigger.kind,
    enabled: schedule.enabled,
    announcementEnabled: schedule.announcement.enabled,
    announcementOffsetsSeconds: [...schedule.announcement.offsetsSeconds],
    announcementMessage: schedule.announcement.message,
    backupAfterStop: schedule.backupAfterStop,
    playerPolicy: schedule.playerPolicy,
    playerDelayMinutes: String(schedule.playerDelayMinutes),
    maxPlayerDelays: String(schedule.maxPlayerDelays),
    missedRunGraceMinutes: String(schedule.missedRunGraceMinutes),
  };
}

function toTrigger(form: ScheduleForm): ScheduleTrigger {
  switch (form.triggerKind) {
    case "after_minutes":
      return { kind: "after_minutes", minutes: Number(form.afterMinutes) };
    case "at": {
      const at = fromLocalInputValue(form.at);
      if (at === null) throw new Error("지정한 실행 시각을 변환할 수 없습니다.");
      return { kind: "at", at };
    }
    case "daily":
      return { kind: "daily", time: form.time, timezone: browserTimeZone() };
    case "weekly":
      return {
        kind: "weekly",
        time: form.time,
        weekdays: form.weekdays.toSorted((a, b) => a - b),
        timezone: browserTimeZone(),
      };
  }
}

/** The request for a valid form. The options of a stop are switched off for an action that stops nothing. */
export function toScheduleRequest(form: ScheduleForm): ScheduleRequest {
  const stops = actionStopsServer(form.action);
  return {
    schemaVersion: 2,
    serverId: form.serverId,
    action: form.action,
    trigger: toTrigger(form),
    enabled: form.enabled,
    announcement: {
      enabled: stops && form.announcementEnabled,
      offsetsSeconds: form.announcementOffsetsSeconds.toSorted((a, b) => b - a),
      message: form.announcementMessage.trim(),
    },
    backupAfterStop: stops && form.backupAfterStop,
    playerPolicy: stops ? form.playerPolicy : "proceed",
    playerDelayMinutes: Number(form.playerDelayMinutes),
    maxPlayerDelays: Number(form.maxPlayerDelays),
    missedRunGraceMinutes: Number(form.missedRunGraceMinutes),
  };
}
