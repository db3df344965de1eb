import { expect } from "vitest";
import { failCommand, goTo, openApp, saveScreenshot, test } from "./harness";

/** A request as the page's schedule form sends it. */
function request(action: string, minutes: number, enabled = true) {
  return {
    schemaVersion: 2,
    serverId: "wild",
    action,
    trigger: { kind: "after_minutes", minutes },
    enabled,
    announcement: { enabled: true, offsetsSeconds: [600, 60], message: "{remaining} 뒤 {action}" },
    backupAfterStop: false,
    playerPolicy: "proceed",
    playerDelayMinutes: 10,
    maxPlayerDelays: 3,
    missedRunGraceMinutes: 15,
  };
}

interface CreatedSchedule {
  nextRunAt: string;
}

test("the dashboard shows the next active schedule from the real store", async ({ app, page }) => {
  await app.registerServer({ id: "wild", name: "야생" });
  await app.invoke("create_schedule", { request: request("backup", 5, false) });
  const restart = await app.invoke<CreatedSchedule>("create_schedule", { request: request("restart", 10) });
  await app.invoke("create_schedule", { request: request("stop", 30) });

  await openApp(page, app);
  // The summary card; the operations panel below repeats its label.
  const card = page.getByRole("group", { name: "다음 예약" }).first();
  const shownTime = await page.evaluate(
    (iso) =>
      new Date(iso).toLocaleString("ko-KR", {
        year: "numeric",
        month: "2-digit",
        day: "2-digit",
        hour: "2-digit",
        minute: "2-digit",
        hourCycle: "h23",
      }),
    restart.nextRunAt,
  );
  await expect.poll(() => card.textContent()).toBe(`다음 예약서버 재시작${shownTime}`);
  await saveScreenshot(page, "dashboard-next-schedule");

  // Only paused schedules are left.
  expect(await app.invoke("disable_all_schedules")).toBe(2);
  await goTo(page, "서버");
  await goTo(page, "대시보드");
  await expect.poll(() => card.textContent()).toBe("다음 예약없음활성 예약이 없습니다.");

  await failCommand(page, "list_schedules", "예약 파일 형식이 올바르지 않습니다: 원인");
  await goTo(page, "서버");
  await goTo(page, "대시보드");
  await expect.poll(() => card.textContent()).toBe("다음 예약확인 불가예약 정보를 확인하지 못했습니다.");
});
