import type { Page } from "playwright-core";
import { expect } from "vitest";
import { answerQuestion, openApp, saveScreenshot, test } from "./harness";

/** Gives a function that puts an event into the page's event stream, as if the native side had sent it. */
async function tapEventStream(page: Page) {
  await page.addInitScript(() => {
    window.EventSource = new Proxy(EventSource, {
      construct(original, [url]) {
        const source = new original(url);
        window.addEventListener("message", ({ data: [name, data] }) =>
          source.dispatchEvent(new MessageEvent(name, { data })),
        );
        return source;
      },
    });
  });
  return (name: string, payload: object) =>
    page.evaluate((event) => window.postMessage(event), [name, JSON.stringify(payload)]);
}

test("scheduler results become toasts and the tray's requests reach the user", async ({ app, page }) => {
  const emit = await tapEventStream(page);
  await app.registerServer({ id: "wild", name: "야생" });
  await openApp(page, app);
  await page.getByRole("heading", { name: "야생" }).waitFor();

  await app.registerServer({ id: "seen-after-the-reload" });
  await emit("schedule-run-finished", {
    serverId: "wild",
    action: "backup",
    status: "completed",
    message: "",
    error: null,
  });
  await page.getByRole("status").getByText("'야생'의 서버 백업 예약을 완료했습니다.").waitFor();
  await page.getByRole("heading", { name: "seen-after-the-reload" }).waitFor();
  await saveScreenshot(page, "toast");

  await emit("schedule-engine-error", { error: "디스크가 가득 찼습니다." });
  await page.getByRole("alert").getByText("자동화 엔진 오류").waitFor();
  expect(await page.getByRole("status").count()).toBe(0);
  await page.getByRole("button", { name: "닫기" }).click();
  await page.getByRole("alert").waitFor({ state: "detached" });

  await emit("scheduler-status-requested", {});
  await page.getByRole("heading", { name: "자동화" }).waitFor();

  const policy = { activeScheduleCount: 3, warning: null };
  await emit("scheduler-minimized-to-tray", policy);
  // A run without a desktop has no icon to point to.
  await page
    .getByText(
      '활성 예약 3개가 있어 Emberkeep를 계속 실행합니다. Emberkeep를 실행할 때 출력된 "Emberkeep UI:" 주소로 이 페이지를 다시 열 수 있습니다.',
    )
    .waitFor();
  const question = await answerQuestion(page, "no", () =>
    emit("scheduler-exit-confirmation-required", policy),
  );
  expect(question).toContain("활성 예약이 3개 있습니다.");
});
