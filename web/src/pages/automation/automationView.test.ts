import { describe, expect, test } from "vitest";
import type { ScheduleHistoryItem, ScheduleView } from "../../automation/records";
import {
  type AutomationFilters,
  automationView,
  canRunAgain,
  isScheduleBusy,
  runStatusTone,
  scheduleServerLabel,
  toggled,
} from "./automationView";

function schedule(
  id: string,
  serverId: string,
  action: ScheduleView["action"],
  overrides: Partial<ScheduleView> = {},
) {
  return {
    id,
    serverId,
    action,
    enabled: true,
    nextRunAt: "2030-05-20T18:00:00Z",
    serverName: null,
    ...overrides,
  } as ScheduleView;
}

function run(
  id: string,
  scheduleId: string,
  serverId: string,
  status: ScheduleHistoryItem["status"],
  scheduledAt: string,
) {
  return {
    id,
    scheduleId,
    serverId,
    action: "restart",
    status,
    scheduledAt,
    serverName: null,
  } as ScheduleHistoryItem;
}

const schedules = [
  schedule("late", "alpha", "restart", { nextRunAt: "2030-06-01T00:00:00Z" }),
  schedule("paused", "alpha", "restart", { enabled: false, nextRunAt: "2030-01-01T00:00:00Z" }),
  schedule("early", "beta", "backup", { nextRunAt: "2030-05-01T00:00:00Z" }),
  schedule("done", "beta", "start", { nextRunAt: null }),
];
const history = [
  run("h1", "late", "alpha", "completed", "2026-01-01T00:00:00Z"),
  { ...run("h2", "early", "beta", "failed", "2026-01-03T00:00:00Z"), action: "backup" as const },
  run("h3", "late", "alpha", "missed", "2026-01-02T00:00:00Z"),
  run("h4", "gone", "alpha", "missed", "2026-01-04T00:00:00Z"),
];
const all: AutomationFilters = { serverFilter: "all", actionFilter: "all", historySchedule: "all" };

describe("automationView", () => {
  test.each([
    {
      name: "no filter",
      filters: all,
      schedules: ["early", "late", "done", "paused"],
      history: ["h4", "h2", "h3", "h1"],
      summary: { next: "early", active: 3, completed: 1, failed: 1, missed: 2 },
    },
    {
      name: "one server: the cards follow the lists",
      filters: { ...all, serverFilter: "alpha" },
      schedules: ["late", "paused"],
      history: ["h4", "h3", "h1"],
      summary: { next: "late", active: 1, completed: 1, failed: 0, missed: 2 },
    },
    {
      name: "one action",
      filters: { ...all, actionFilter: "backup" as const },
      schedules: ["early"],
      history: ["h2"],
      summary: { next: "early", active: 1, completed: 0, failed: 1, missed: 0 },
    },
    {
      name: "one schedule's history leaves the cards alone",
      filters: { ...all, serverFilter: "alpha", historySchedule: "late" },
      schedules: ["late", "paused"],
      history: ["h3", "h1"],
      summary: { next: "late", active: 1, completed: 1, failed: 0, missed: 2 },
    },
    {
      name: "nothing passes",
      filters: { ...all, serverFilter: "gamma" },
      schedules: [],
      history: [],
      summary: { next: null, active: 0, completed: 0, failed: 0, missed: 0 },
    },
  ])("$name", ({ filters, schedules: shown, history: items, summary }) => {
    const view = automationView(schedules, history, filters);
    expect(view.shownSchedules.map(({ id }) => id)).toEqual(shown);
    expect(view.shownHistory.map(({ id }) => id)).toEqual(items);
    expect({ ...view.summary, next: view.summary.next?.id ?? null }).toEqual(summary);
  });

  test("a paused schedule, even the earliest, is never the next run", () => {
    const view = automationView([schedules[1]!, schedules[3]!], [], all);
    expect(view.summary.next).toBeNull();
    expect(view.summary.active).toBe(1);
  });
});

test.each([
  ["completed", "green"],
  ["failed", "red"],
  ["missed", "red"],
  ["running", "blue"],
  ["delayed", "amber"],
  ["cancelled", "zinc"],
  ["pending", "zinc"],
  ["something new", "zinc"],
])("the badge of %s is %s", (status, tone) => {
  expect(runStatusTone(status)).toBe(tone);
});

test.each([
  [{ serverId: "alpha", serverName: "기록의 이름" }, "기록의 이름"],
  [{ serverId: "alpha", serverName: null }, "알파"],
  [{ serverId: "alpha", serverName: "" }, "알파"],
  [{ serverId: "removed", serverName: null }, "알 수 없는 서버 (removed)"],
])("the server of %o is named %s", (record, label) => {
  expect(scheduleServerLabel(record, [{ id: "alpha", name: "알파" }])).toBe(label);
});

test.each([
  [["save"], "a", false],
  [["run:a"], "a", true],
  [["enabled:a", "run:b"], "b", true],
  [["delete:ab"], "b", false],
  [["delete:ab"], "ab", true],
])("with the keys %o, schedule %s is busy: %s", (keys, id, busy) => {
  expect(isScheduleBusy(keys, id)).toBe(busy);
});

test.each([
  [[600, 60], 30, [600, 60, 30]],
  [[600, 60, 30], 60, [600, 30]],
  [[], 3, [3]],
])("toggling %o with %s gives %o", (list, value, result) => {
  expect(toggled(list, value)).toEqual(result);
});

test.each([
  ["h2", true],
  ["h3", true],
  ["h1", false],
  ["h4", false],
])("history item %s can be run again: %s", (id, expected) => {
  expect(
    canRunAgain(
      history.find((item) => item.id === id)!,
      schedules,
    ),
  ).toBe(expected);
});
