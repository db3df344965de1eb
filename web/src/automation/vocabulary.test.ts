import { expect, test } from "vitest";
import { describeTrigger, sortSchedules } from "./vocabulary";

test("weekdays are described in the trigger's own order", () => {
  expect(describeTrigger({ kind: "weekly", time: "04:30", weekdays: [6, 0], timezone: "UTC" })).toBe(
    "매주 토·일 04:30",
  );
});

test("schedules sort by being active, then by their next run, and otherwise keep their order", () => {
  const schedules = [
    { id: "paused", enabled: false, nextRunAt: "2026-01-01T00:00:00Z" },
    { id: "finished b", enabled: true, nextRunAt: null },
    { id: "later", enabled: true, nextRunAt: "2026-03-01T01:00:00Z" },
    { id: "finished a", enabled: true, nextRunAt: null },
    { id: "sooner", enabled: true, nextRunAt: "2026-03-01T09:00:00+09:00" },
  ];
  expect(sortSchedules(schedules).map(({ id }) => id)).toEqual([
    "sooner",
    "later",
    "finished b",
    "finished a",
    "paused",
  ]);
  expect(schedules[0]?.id).toBe("paused");
});
