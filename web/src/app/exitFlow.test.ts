// The paths that need a scheduler or a failing native side; tests/browser drives the others for real.
import { beforeEach, expect, test, vi } from "vitest";
import { commandApi } from "../api/commandApi";
import type { ClosePolicy } from "../api/records";
import { askYesNo } from "../shell/dialogs";
import { ASSUMED_FACTS, readShellFacts, type ShellFacts } from "../shell/shellFacts";
import { createExitFlow } from "./exitFlow";

vi.mock("../api/commandApi");
vi.mock("../shell/dialogs");
vi.mock("../shell/shellFacts", async (original) => ({
  ...(await original<typeof import("../shell/shellFacts")>()),
  readShellFacts: vi.fn(),
}));

const api = vi.mocked(commandApi);
const ask = vi.mocked(askYesNo);
const facts = vi.mocked(readShellFacts);
const notify = vi.fn();
const withSchedules: ClosePolicy = {
  activeScheduleCount: 2,
  runningServerCount: 1,
  shouldMinimizeToTray: true,
  warning: "예약이 있습니다.",
};

beforeEach(() => {
  vi.resetAllMocks();
  facts.mockResolvedValue(ASSUMED_FACTS);
});

test("active schedules hide the window, and a failure to hide it is no reason to exit", async () => {
  api.getClosePolicy.mockResolvedValue(withSchedules);
  api.hideMainWindowToTray.mockRejectedValue(new Error("창 없음"));
  expect(await createExitFlow(notify).handleCloseRequest()).toBe("stay");
  expect(notify.mock.calls.flat()).toEqual([
    "예약이 있습니다. 작업 표시줄 오른쪽 알림 영역에서 다시 열 수 있습니다.",
    "Emberkeep를 트레이로 숨기지 못했습니다: 창 없음",
  ]);
  expect(api.exitApp).not.toHaveBeenCalled();
});

// Where the way back is depends on the run: the icon of Linux' panel, or the address that a run without a
// desktop printed, where neither window nor tray is to be spoken of.
test.for<[Partial<ShellFacts>, string]>([
  [
    { system: "linux", window: true },
    "예약이 있습니다. 패널의 알림 영역이나 상단 표시줄의 표시기 영역에서 다시 열 수 있습니다.",
  ],
  [
    { system: "linux", folderDialog: false, tray: false },
    '활성 예약 2개가 있어 Emberkeep를 계속 실행합니다. Emberkeep를 실행할 때 출력된 "Emberkeep UI:" 주소로 이 페이지를 다시 열 수 있습니다.',
  ],
])("a close kept for the schedules on %j says how to come back", async ([answer, notice]) => {
  facts.mockResolvedValue({ ...ASSUMED_FACTS, ...answer });
  api.getClosePolicy.mockResolvedValue(withSchedules);
  expect(await createExitFlow(notify).handleCloseRequest()).toBe("stay");
  expect(notify).toHaveBeenCalledExactlyOnceWith(notice);
});

test("the policy's server count is asked about, once for two requests at a time", async () => {
  api.getClosePolicy.mockResolvedValue({ ...withSchedules, shouldMinimizeToTray: false });
  const flow = createExitFlow(notify);
  await Promise.all([flow.handleCloseRequest(), flow.handleCloseRequest()]);
  expect(ask).toHaveBeenCalledExactlyOnceWith(expect.stringContaining("실행 중인 서버가 1개 있습니다."));
  expect(api.exitApp).not.toHaveBeenCalled();
});

test("when nothing can be found out the user decides", async () => {
  api.getClosePolicy.mockRejectedValue(new Error("정책 없음"));
  api.runningServerCount.mockRejectedValue(new Error("잠김"));
  const flow = createExitFlow(notify);
  await flow.handleCloseRequest();
  expect(ask).toHaveBeenCalledWith(expect.stringContaining("서버 상태 확인에 실패했습니다."));
  expect(notify).toHaveBeenCalledExactlyOnceWith("프로그램 종료 전 서버 상태 확인에 실패했습니다: 잠김");
  expect(api.exitApp).not.toHaveBeenCalled();

  ask.mockReturnValue(true);
  await flow.handleCloseRequest();
  expect(api.exitApp).toHaveBeenCalledOnce();
});

test("a complete exit needs consent, and only one that succeeds lets the window close", async () => {
  api.getClosePolicy.mockResolvedValue(withSchedules);
  const flow = createExitFlow(notify);
  await flow.confirmCompleteExit(withSchedules);
  expect(api.exitAppCompletely).not.toHaveBeenCalled();

  ask.mockReturnValue(true);
  api.exitAppCompletely.mockRejectedValueOnce(new Error());
  await flow.confirmCompleteExit(withSchedules);
  expect(notify).toHaveBeenLastCalledWith("Emberkeep를 완전히 종료하지 못했습니다.");
  expect(await flow.handleCloseRequest()).toBe("stay");

  await flow.confirmCompleteExit(withSchedules);
  expect(api.exitAppCompletely).toHaveBeenLastCalledWith(true);
  expect(await flow.handleCloseRequest()).toBe("close");
});
