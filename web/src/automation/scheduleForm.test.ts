import { expect, test } from "vitest";
import type { ScheduleTrigger } from "./records";
import { defaultScheduleForm, scheduleFormFrom, toScheduleRequest, type ScheduleForm } from "./scheduleForm";
import { validateScheduleForm } from "./validateScheduleForm";

// A Saturday, shortly before midnight in the time zone of the tests.
const now = new Date("2026-02-28T23:45:00+09:00");
const formWith = (fields: Partial<ScheduleForm>) => ({ ...defaultScheduleForm("s", now), ...fields });

const stopOptions: Partial<ScheduleForm> = {
  announcementEnabled: true,
  announcementOffsetsSeconds: [10, 600, 60],
  announcementMessage: " 곧 {action} ",
  backupAfterStop: true,
  playerPolicy: "delay",
};

test("a new form proposes half an hour from now in local time, and today's weekday", () => {
  expect(formWith({})).toMatchObject({ at: "2026-03-01T00:15", time: "00:15", weekdays: [6] });
});

test.for<[Partial<ScheduleForm>, (keyof ScheduleForm)[]]>([
  [{ afterMinutes: "10080", missedRunGraceMinutes: "" }, []],
  [{ at: "", time: "", weekdays: [], playerDelayMinutes: "0", announcementOffsetsSeconds: [] }, []],
  [{ serverId: "", afterMinutes: "1.5" }, ["afterMinutes", "serverId"]],
  [{ afterMinutes: "", missedRunGraceMinutes: "-1" }, ["afterMinutes", "missedRunGraceMinutes"]],
  [{ afterMinutes: "10081", missedRunGraceMinutes: "1441" }, ["afterMinutes", "missedRunGraceMinutes"]],
  [{ triggerKind: "at", at: "2026-02-28T23:46" }, []],
  [{ triggerKind: "at", at: "2026-02-28T23:45" }, ["at"]],
  [{ triggerKind: "at", at: "" }, ["at"]],
  [{ triggerKind: "daily", time: "23:59", weekdays: [] }, []],
  [{ triggerKind: "daily", time: "24:00" }, ["time"]],
  [{ triggerKind: "weekly", time: "9:30", weekdays: [] }, ["time", "weekdays"]],
  [{ announcementEnabled: true, announcementOffsetsSeconds: [] }, ["announcementOffsetsSeconds"]],
  [{ playerPolicy: "delay", playerDelayMinutes: "1440", maxPlayerDelays: "20" }, []],
  [
    { playerPolicy: "delay", playerDelayMinutes: "0", maxPlayerDelays: "21" },
    ["maxPlayerDelays", "playerDelayMinutes"],
  ],
])("validating %j faults %j", ([fields, faulty]) => {
  expect(Object.keys(validateScheduleForm(formWith(fields), now)).sort()).toEqual(faulty);
});

test.for([
  ["restart", true, "delay"],
  ["start", false, "proceed"],
] as const)("the options of a stop count for %s: %s", ([action, counts, playerPolicy]) => {
  expect(toScheduleRequest(formWith({ ...stopOptions, action }))).toMatchObject({
    announcement: { enabled: counts, offsetsSeconds: [600, 60, 10], message: "곧 {action}" },
    backupAfterStop: counts,
    playerPolicy,
    maxPlayerDelays: 3,
  });
});

test.for<[Partial<ScheduleForm>, ScheduleTrigger]>([
  [{ afterMinutes: "5" }, { kind: "after_minutes", minutes: 5 }],
  [
    { triggerKind: "at", at: "2026-03-02T04:00" },
    { kind: "at", at: "2026-03-01T19:00:00.000Z" },
  ],
  [
    { triggerKind: "daily", time: "04:00" },
    { kind: "daily", time: "04:00", timezone: "Asia/Seoul" },
  ],
  [
    { triggerKind: "weekly", time: "04:00", weekdays: [5, 1, 3] },
    { kind: "weekly", time: "04:00", weekdays: [1, 3, 5], timezone: "Asia/Seoul" },
  ],
])("%j becomes its trigger and survives editing", ([fields, trigger]) => {
  const request = toScheduleRequest(formWith({ ...stopOptions, action: "stop", enabled: false, ...fields }));
  expect(request.trigger).toEqual(trigger);
  expect(toScheduleRequest(scheduleFormFrom(request, now))).toEqual(request);
});

test("an unreadable time cannot be converted", () => {
  expect(() => toScheduleRequest(formWith({ triggerKind: "at", at: "" }))).toThrow(
    "지정한 실행 시각을 변환할 수 없습니다.",
  );
});
