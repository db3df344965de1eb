import { existsSync } from "node:fs";
import { copyFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { expect } from "vitest";
import { answerQuestion, failCommand, fakeServerJar, goTo, saveScreenshot, test } from "./harness";
import { button, enabledButtons, holdCommand, ServersPage } from "./harness/serversPage";

test("the list is searched and filtered, and the selection is remembered", async ({ app, page }) => {
  await app.registerServer({
    id: "mods",
    name: "모드 서버",
    core: "fabric",
    coreDisplayName: "Fabric",
    status: "error",
  });
  await app.registerServer({ id: "build", name: "건축 서버", port: 25566, ramMb: 6144 });
  await app.registerServer({ id: "wild", name: "야생 서버" });
  const servers = await ServersPage.open(page, app);
  const shown = () => page.getByRole("article").getByRole("heading").allTextContents();
  expect(await servers.selectedName()).toBe("야생 서버");

  await button(servers.card("건축 서버"), "시작").click();
  await expect.poll(shown).toEqual(["건축 서버", "야생 서버", "모드 서버"]);
  expect(await servers.selectedName()).toBe("야생 서버");
  await button(page, "닫기").click();
  await saveScreenshot(page, "servers");
  await page.setViewportSize({ width: 1024, height: 650 });
  await saveScreenshot(page, "servers-smallest-window");
  expect(await page.getByRole("main").evaluate((main) => main.scrollWidth - main.clientWidth)).toBe(0);

  await servers.openTab("백업");
  await page.getByRole("region", { name: "백업 목록" }).waitFor();
  await servers.card("모드 서버").press("Space");
  await page.getByRole("region", { name: "빠른 관리" }).waitFor();

  await page.getByLabel("서버 검색").fill(" FABRIC ");
  expect(await shown()).toEqual(["모드 서버"]);
  await page.getByLabel("실행 상태").selectOption("running");
  await page.getByText("조건에 맞는 서버가 없습니다.").waitFor();
  await page.getByRole("heading", { name: "모드 서버" }).waitFor();

  await goTo(page, "설정");
  await goTo(page, "서버");
  expect(await shown()).toEqual(["건축 서버"]);
  await page.getByRole("heading", { name: "모드 서버" }).waitFor();

  await goTo(page, "대시보드");
  await button(page.getByRole("listitem").filter({ hasText: "건축 서버" }), "콘솔").click();
  await servers.console.getByText("Done (").waitFor();
});

test("an operation that ends frees only its own buttons", async ({ app, page }) => {
  await app.registerServer({ id: "other" });
  await app.registerServer({ id: "slow" });
  const servers = await ServersPage.open(page, app);
  const finishStart = await holdCommand(page, "start_server", '"slow"');
  await button(servers.actions, "시작").click();

  await button(page, "검사").click();
  await page.getByText("로그 분석이 끝났습니다.").waitFor();
  await button(page, "검사").and(page.locator(":enabled")).waitFor();
  expect(await enabledButtons(servers.actions)).toEqual(["폴더"]);
  expect(await enabledButtons(servers.card("slow"))).toEqual([]);
  await button(servers.card("other"), "시작").click();

  finishStart();
  await expect.poll(() => enabledButtons(servers.actions)).toEqual(["종료", "재시작", "폴더"]);
  expect(await app.invoke("running_server_count")).toBe(1);
});

test("a failed start can be retried, and a folder that does not open says why", async ({ app, page }) => {
  const jar = join((await app.registerServer({ id: "wild", name: "야생" })).path, "server.jar");
  await rm(jar);
  const servers = await ServersPage.open(page, app);
  await button(servers.actions, "시작").click();
  await page.getByRole("alert").getByText("실행할 server.jar 또는 실행 스크립트가 없습니다.").waitFor();
  await saveScreenshot(page, "servers-failed-start");

  await copyFile(fakeServerJar, jar);
  await button(page, "다시 시도").click();
  await page.getByText("야생 서버 시작 작업을 요청했습니다.").waitFor();
  expect(await button(page, "다시 시도").count()).toBe(0);
  await button(servers.actions, "재시작").click();
  await page.getByText("야생 서버 재시작 작업을 요청했습니다.").waitFor();

  await failCommand(page, "open_server_path", "폴더를 열지 못했습니다: 원인");
  await button(servers.actions, "폴더").click();
  await page.getByRole("alert").getByText("폴더를 열지 못했습니다: 원인").waitFor();
});

test("a removal asks first, and deletes the files only in its full form", async ({ app, page }) => {
  const kept = await app.registerServer({ id: "kept" });
  const deleted = await app.registerServer({ id: "deleted" });
  await writeFile(join(deleted.path, "server.properties"), "");
  const servers = await ServersPage.open(page, app);
  const deleteAll = () => button(servers.actions, "전체 삭제").click();

  expect(await answerQuestion(page, "no", deleteAll)).toContain('"deleted" 서버를 전체 삭제할까요?');
  expect(await app.invoke("list_servers")).toHaveLength(2);
  await answerQuestion(page, "yes", deleteAll);
  await page.getByText("서버 목록과 서버 폴더를 전체 삭제했습니다.").waitFor();
  expect(await servers.selectedName()).toBe("kept");

  await answerQuestion(page, "yes", () => button(servers.card("kept"), "목록만 제거").click());
  await page.getByText("아직 등록된 서버가 없습니다.").waitFor();
  expect([existsSync(kept.path), existsSync(deleted.path)]).toEqual([true, false]);
});
