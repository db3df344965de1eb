import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { expect } from "vitest";
import { answerQuestion, failCommand, openApp, saveScreenshot, test } from "./harness";

test("with no server running the application exits without a question", async ({ app, page }) => {
  await openApp(page, app);
  await Promise.all([page.waitForRequest("**/ipc/exit_app"), app.requestClose()]);
  expect(await app.exited).toBe(0);
});

test("running servers are asked about, and stopped before the exit", async ({ app, page }) => {
  const servers = [await app.registerServer({ id: "one" }), await app.registerServer({ id: "two" })];
  for (const { id } of servers) await app.invoke("start_server", { serverId: id });
  await openApp(page, app);

  expect(await answerQuestion(page, "no", () => app.requestClose())).toContain(
    "실행 중인 서버가 2개 있습니다.",
  );
  await page.getByText("실행 중인 서버가 있어 프로그램 종료를 취소했습니다.").waitFor();
  await saveScreenshot(page, "close-declined");
  expect(await app.invoke("running_server_count")).toBe(2);

  await answerQuestion(page, "yes", () => app.requestClose());
  expect(await app.exited).toBe(0);
  for (const { path } of servers)
    expect(await readFile(join(path, "fake-server.stdin"), "utf8")).toBe("stop\n");
});

test("a failed exit keeps the window, shows why and can be tried again", async ({ app, page }) => {
  await openApp(page, app);
  await failCommand(page, "exit_app", "서버 목록을 저장하지 못했습니다.");
  await app.requestClose();
  await page.getByRole("status").getByText("서버 목록을 저장하지 못했습니다.").waitFor();

  await page.unrouteAll();
  await Promise.all([page.waitForRequest("**/ipc/exit_app"), app.requestClose()]);
  expect(await app.exited).toBe(0);
});

test("a second request closes the window while the exit is still under way", async ({ app, page }) => {
  await openApp(page, app);
  await page.route("**/ipc/exit_app", () => {});
  await Promise.all([page.waitForRequest("**/ipc/exit_app"), app.requestClose()]);
  await app.requestClose();
  expect(await app.exited).toBe(0);
});
