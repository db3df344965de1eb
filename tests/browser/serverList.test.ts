import { expect } from "vitest";
import { failCommand, goTo, openApp, saveScreenshot, test } from "./harness";

test("registered servers are listed as text and follow their status events", async ({ app, page }) => {
  const markup = "<b>건축</b> 서버";
  await app.registerServer({ id: "wild", name: "야생 서버", ramMb: 1536 });
  await app.registerServer({
    id: "mods",
    name: "모드 서버",
    core: "fabric",
    coreDisplayName: "Fabric",
    status: "error",
  });
  await app.registerServer({ id: "build", name: markup, port: 25566 });
  await openApp(page, app);
  const names = () => page.getByRole("listitem").getByRole("heading").allTextContents();
  await expect.poll(names).toEqual([markup, "모드 서버", "야생 서버"]);

  await app.invoke("start_server", { serverId: "wild" });
  await expect.poll(names).toEqual(["야생 서버", markup, "모드 서버"]);
  const running = page.getByRole("group", { name: "실행 중" });
  expect(await running.textContent()).toBe("실행 중1");
  await saveScreenshot(page, "dashboard");

  await app.invoke("send_command", { serverId: "wild", commandLine: "fake crash" });
  await page.getByRole("listitem").filter({ hasText: "야생 서버" }).getByText("오류").waitFor();
  expect(await running.textContent()).toBe("실행 중0");
});

test("a quick action starts and stops a server, and offers a retry when it fails", async ({ app, page }) => {
  await app.registerServer({ id: "wild", name: "야생" });
  await openApp(page, app);
  await failCommand(page, "start_server", "서버 실행에 실패했습니다: 원인");
  await page.getByRole("button", { name: "실행" }).click();
  await page.getByRole("alert").getByText("서버 실행에 실패했습니다: 원인").waitFor();

  await page.unrouteAll();
  await page.getByRole("button", { name: "다시 시도" }).click();
  await page.getByText("야생 서버 시작 작업을 요청했습니다.").waitFor();
  await page.getByRole("button", { name: "종료" }).click();
  await page.getByText("야생 서버 종료 작업을 요청했습니다.").waitFor();
  expect(await app.invoke("running_server_count")).toBe(0);
});

test("a list that cannot be loaded ends in a notice that outlives the page until it is closed", async ({
  app,
  page,
}) => {
  await failCommand(page, "list_servers", "서버 목록 파일을 읽지 못했습니다.");
  await openApp(page, app);
  const notice = page.getByRole("status").filter({ hasText: "서버 목록 파일을 읽지 못했습니다." });
  await notice.waitFor();

  await goTo(page, "자동화");
  await page.getByRole("heading", { name: "자동화" }).waitFor();
  await notice.getByRole("button", { name: "닫기" }).click();
  await notice.waitFor({ state: "detached" });
});
