import { expect, test } from "vitest";
import type { FinishedRun } from "../automation/records";
import { engineErrorNotice, scheduleRunNotice } from "./schedulerNotices";

const run: FinishedRun = { serverId: "s", action: "restart", status: "completed", message: " ", error: null };

test.for<[Partial<FinishedRun>, string | undefined, string, string]>([
  [{}, "야생", "success", "'야생'의 서버 재시작 예약을 완료했습니다."],
  [
    { status: "delayed", error: " ", message: " 접속 중 " },
    undefined,
    "warning",
    "선택한 서버의 서버 재시작 예약이 연기되었습니다. 접속 중",
  ],
  [
    { status: "failed", error: "원인", message: "요약" },
    "야생",
    "error",
    "'야생'의 서버 재시작 예약에 실패했습니다. 원인",
  ],
  [{ status: "new", action: "new" }, "야생", "warning", "'야생'의 예약 작업 예약 상태가 변경되었습니다."],
])("the toast of a run with %j", ([fields, serverName, tone, message]) => {
  expect(scheduleRunNotice({ ...run, ...fields }, serverName)).toMatchObject({ tone, message });
});

test.for([
  [{ error: " " }, "예약 실행 중 오류가 발생했습니다: 알 수 없는 예약 엔진 오류입니다."],
  [{ scheduleId: "a-1", error: " 원인\n" }, "예약 실행 중 오류가 발생했습니다 (예약 a-1): 원인"],
] as const)("the toast of the engine error %j", ([payload, message]) => {
  expect(engineErrorNotice(payload).message).toBe(message);
});
