import { expect, test, vi } from "vitest";
import { automationApi, createAutomationApi } from "./automationApi";
import { AutomationApiError, describeAutomationError } from "./errors";
import { defaultScheduleForm, toScheduleRequest } from "./scheduleForm";

test.for<[unknown, string]>([
  [new Error(" 예약 conflict 오류 "), "저장에 실패했습니다. 예약 conflict 오류"],
  ["network conflict", "저장에 실패했습니다. 다른 예약과 충돌합니다."],
  ["Schedule NOT FOUND", "저장에 실패했습니다. 예약 또는 서버를 찾을 수 없습니다."],
  ["Access denied", "저장에 실패했습니다. 예약 파일에 접근할 권한이 없습니다."],
  ["Failed to fetch", "저장에 실패했습니다. Emberkeep 예약 서비스에 연결할 수 없습니다."],
  [`${"x".repeat(300)} conflict`, `저장에 실패했습니다. 잠시 후 다시 시도해 주세요. (${"x".repeat(240)})`],
  ["  ", "저장 중 알 수 없는 오류가 발생했습니다. 다시 시도해 주세요."],
  [{ code: 1 }, "저장 중 알 수 없는 오류가 발생했습니다. 다시 시도해 주세요."],
])("describeAutomationError, case %#", ([failure, sentence]) => {
  expect(describeAutomationError(failure, "저장")).toBe(sentence);
});

test("a failure is wrapped once, under the name of its operation", async () => {
  const cause = new Error("예약을 찾을 수 없습니다.");
  await expect(
    createAutomationApi(() => Promise.reject(cause)).setScheduleEnabled("a", false),
  ).rejects.toMatchObject({
    name: "AutomationApiError",
    message: "예약 일시 정지에 실패했습니다. 예약을 찾을 수 없습니다.",
    cause,
  });
  const wrapped = new AutomationApiError("그대로");
  await expect(createAutomationApi(() => Promise.reject(wrapped)).deleteSchedule("a")).rejects.toBe(wrapped);
});

test("outside the shell the scheduler cannot be reached", async () => {
  await expect(automationApi.runScheduleNow("a")).rejects.toThrow(
    "예약 즉시 실행에 실패했습니다. Emberkeep 예약 서비스에 연결할 수 없습니다.",
  );
});

test("a list may come bare or under its key, and in no other shape", async () => {
  const list = (result: unknown) => createAutomationApi(async () => result).listSchedules();
  expect(await list([1])).toEqual([1]);
  expect(await list({ schedules: [2] })).toEqual([2]);
  for (const result of [null, "text", { history: [] }, { schedules: {} }]) {
    await expect(list(result)).rejects.toThrow(/^예약 목록 응답 형식이 올바르지 않습니다.$/);
  }
});

test("optional arguments are defaulted or left out", async () => {
  const caller = vi.fn(async () => []);
  const api = createAutomationApi(caller);
  const request = toScheduleRequest(defaultScheduleForm("s", new Date()));
  await api.listScheduleHistory();
  await api.checkScheduleConflicts(request);
  await api.checkScheduleConflicts(request, "edited");
  expect(caller.mock.calls).toStrictEqual([
    ["list_schedule_history", { filter: {} }],
    ["check_schedule_conflicts", { request }],
    ["check_schedule_conflicts", { request, excludeScheduleId: "edited" }],
  ]);
});
