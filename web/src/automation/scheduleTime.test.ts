import { expect, test } from "vitest";
import { formatScheduleTime, formatTimeUntil, toLocalInputValue } from "./scheduleTime";

const now = new Date("2026-03-01T00:00:00Z");

test.for([
  [0, "실행 시각 지남"],
  [0.01, "1분 뒤"],
  [59, "59분 뒤"],
  [59.5, "1시간 뒤"],
  [61, "1시간 1분 뒤"],
  [24 * 60 + 59, "1일 뒤"],
  [25 * 60 + 30, "1일 1시간 뒤"],
] as const)("%d minutes ahead reads %s", ([minutes, text]) => {
  expect(formatTimeUntil(new Date(now.getTime() + minutes * 60_000).toISOString(), now)).toBe(text);
});

test("missing and unreadable times are told apart", () => {
  expect([formatTimeUntil(null, now), formatTimeUntil("soon", now)]).toEqual([
    "다음 실행 없음",
    "시각 확인 필요",
  ]);
  expect([formatScheduleTime(null), formatScheduleTime("soon")]).toEqual(["예정 없음", "시각 확인 필요"]);
  expect(toLocalInputValue("soon")).toBe("");
});

test("the hour after local midnight is 00, not 24", () => {
  expect(formatScheduleTime("2026-03-01T15:05:00Z")).toMatch(/03\. 02\. 00:05$/);
});
