import type { Locator, Page } from "playwright-core";
import { expect } from "vitest";
import { test } from "./harness";
import { goTo } from "./harness/pageActions";
import { button, holdCommand, ServersPage } from "./harness/serversPage";

const REFUSED_FOLDER = "Emberkeep 데이터 폴더나 그 상위 폴더는 서버 폴더로 사용할 수 없습니다.";

/** Keeps the command's calls waiting until the returned function is called, then fails them with `text`. */
async function holdAndFail(page: Page, command: string, text: string): Promise<() => void> {
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  await page.route(`**/ipc/${command}`, async (route) => {
    await released;
    await route.fulfill({ status: 400, body: JSON.stringify(text) });
  });
  return release;
}

const noticeBar = (page: Page): Locator => page.getByRole("main").getByRole("status");

test("a creation under way keeps its page busy, and its failure while away reaches the notice bar", async ({
  app,
  page,
}) => {
  await ServersPage.open(page, app);
  const openForm = () => button(page, "첫 서버 만들기").click();
  const submitButton = () => button(page, "서버 생성");
  await openForm();
  await expect.poll(() => page.getByLabel("Minecraft 버전").inputValue()).toBe("1.21.4");
  await page.getByLabel("서버 폴더").fill(app.dataRoot);
  await page.getByLabel("Minecraft EULA에 동의합니다.").check();

  const finishCreation = await holdCommand(page, "create_server");
  await submitButton().click();
  await goTo(page, "대시보드");
  await goTo(page, "서버");
  await openForm();
  expect(await submitButton().isDisabled()).toBe(true);

  await goTo(page, "대시보드");
  finishCreation();
  await noticeBar(page).getByText(REFUSED_FOLDER).waitFor();
  await goTo(page, "서버");
  await openForm();
  await page.getByRole("alert").getByText(REFUSED_FOLDER).waitFor();
  expect(await submitButton().isDisabled()).toBe(false);
});

test("a stop under way keeps the servers page busy, and its failure while away reaches the notice bar", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "wild", name: "야생" });
  await app.invoke("start_server", { serverId: "wild" });
  const servers = await ServersPage.open(page, app);
  await button(servers.actions, "종료").and(page.locator(":enabled")).waitFor();

  const failStop = await holdAndFail(page, "stop_server", "서버 프로세스를 종료하지 못했습니다: 원인");
  await button(servers.actions, "종료").click();
  await goTo(page, "대시보드");
  await goTo(page, "서버");
  expect(await button(servers.actions, "종료").isDisabled()).toBe(true);

  await goTo(page, "설정");
  failStop();
  await noticeBar(page).getByText("서버 프로세스를 종료하지 못했습니다: 원인").waitFor();
  await goTo(page, "서버");
  await button(servers.actions, "종료").and(page.locator(":enabled")).waitFor();
});
