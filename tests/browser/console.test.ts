import type { Page } from "playwright-core";
import { expect } from "vitest";
import { failCommand, saveScreenshot, test, type App } from "./harness";
import { button, ServersPage } from "./harness/serversPage";

async function startServer(app: App, id: string) {
  await app.registerServer({ id });
  await app.invoke("start_server", { serverId: id });
}

/** Starts the server "wild" and opens its console once it is up. */
async function openConsole(page: Page, app: App) {
  await startServer(app, "wild");
  const servers = await ServersPage.open(page, app);
  await servers.openTab("콘솔");
  await servers.console.getByText("Done (").waitFor();
  return servers;
}

test("a burst leaves exactly its last 800 lines, drawn at most once a frame", async ({ app, page }) => {
  const servers = await openConsole(page, app);
  const counts = await servers.console.evaluateHandle((box) => {
    const counts = { frames: 1, updates: 0 };
    new MutationObserver(() => counts.updates++).observe(box, { childList: true });
    requestAnimationFrame(function countFrame() {
      counts.frames++;
      requestAnimationFrame(countFrame);
    });
    return counts;
  });

  await app.invoke("send_command", { serverId: "wild", commandLine: "fake burst 30000" });
  await servers.console.getByText("burst done").waitFor();
  const lastLines = Array.from({ length: 799 }, (_, index) => `burst ${29_201 + index}`);
  expect(await servers.consoleLines()).toEqual([...lastLines, "burst done"]);
  expect(
    await servers.console.evaluate((box) => box.scrollHeight - box.scrollTop - box.clientHeight),
  ).toBeLessThan(2);
  const { frames, updates } = await counts.jsonValue();
  expect(updates).toBeLessThanOrEqual(frames);
});

test("lines printed while the log is read are kept, as text, and no other server's", async ({
  app,
  page,
}) => {
  await startServer(app, "other");
  const servers = await openConsole(page, app);
  const say = (serverId: string, text: string) =>
    app.invoke("send_command", { serverId, commandLine: `say ${text}` });

  await page.route("**/ipc/read_console_log", async (route) => {
    const response = await route.fetch();
    await say("other", "elsewhere");
    await say("wild", "<b>안녕</b>");
    await servers.console.getByText("안녕").waitFor();
    await route.fulfill({ response });
  });
  await servers.openTab("개요");
  await servers.openTab("콘솔");
  await servers.console.getByText("Done (").waitFor();
  expect((await servers.consoleLines()).slice(-2)).toEqual([
    expect.stringContaining("Done ("),
    "[Server] <b>안녕</b>",
  ]);
});

test("a command that cannot be sent says why and stays in the field", async ({ app, page }) => {
  const servers = await openConsole(page, app);
  await failCommand(page, "send_command", "서버 콘솔 입력을 열 수 없습니다.");
  await servers.sendCommand("  stop ");
  await page.getByRole("alert").getByText("서버 콘솔 입력을 열 수 없습니다.").waitFor();
  expect(await servers.commandField.inputValue()).toBe("  stop ");

  await page.unrouteAll();
  await button(page, "전송").click();
  await servers.card("wild").getByText("꺼짐").waitFor();
  expect(await page.getByRole("alert").count()).toBe(0);
});

test("a crash shows in the saved logs and in the diagnosis of that server alone", async ({ app, page }) => {
  await app.registerServer({ id: "other" });
  const servers = await openConsole(page, app);
  const latestLog = page.getByRole("region", { name: "latest.log" });
  await page.getByText("저장된 로그 파일과 오류 진단").click();
  await button(page, "오류 진단").click();
  await page.getByRole("status").getByText("감지된 오류가 없습니다.").waitFor();

  await servers.sendCommand("fake crash");
  await page.getByRole("region", { name: "로그 파일" }).getByText("크래시").waitFor();
  await latestLog.getByText("OutOfMemoryError").waitFor();
  await button(page, "오류 진단").click();
  const summary = await latestLog.getByRole("strong").first().innerText();
  await saveScreenshot(page, "saved-logs");

  await servers.openTab("개요");
  await page.getByRole("region", { name: "최근 로그 진단" }).getByText(summary).waitFor();
  await servers.card("other").getByRole("heading").click();
  await page.getByText("아직 실행한 진단이 없습니다.").waitFor();
});
