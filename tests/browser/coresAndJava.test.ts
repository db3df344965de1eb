import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { expect } from "vitest";
import type { ServerInstance } from "../../web/src/api/records";
import { answerQuestion, saveScreenshot, test } from "./harness";
import { button, enabledButtons, holdCommand, ServersPage } from "./harness/serversPage";

test("a core is updated, and rolled back only after a yes", async ({ app, services, page }) => {
  const { path } = await app.invoke<ServerInstance>("create_server", {
    request: {
      name: "야생 서버",
      minecraftVersion: "1.19.4",
      core: "paper",
      ramMb: 1024,
      port: 25565,
      eulaAccepted: true,
      installRecommendedMods: false,
    },
  });
  const installedJar = () => readFile(join(path, "server.jar"), "base64");
  const firstJar = await installedJar();
  await (await ServersPage.open(page, app)).openTool("코어 관리 열기");
  const jobs = page.getByRole("region", { name: "코어 작업" });
  const rollBack = () => button(jobs, "롤백").click();

  await answerQuestion(page, "yes", rollBack);
  await jobs.getByRole("alert").getByText("백업된 server.jar가 없습니다.").waitFor();

  const { build } = await services.send<{ build: number }>("publish");
  await button(jobs, "업데이트 확인").click();
  await jobs.getByText(`새 빌드가 있습니다: ${build}`).waitFor();
  await saveScreenshot(page, "cores");

  const finishUpdate = await holdCommand(page, "update_core");
  await button(jobs, "업데이트").click();
  expect(await enabledButtons(jobs)).toEqual([]);
  finishUpdate();
  await jobs.getByText("코어 업데이트가 완료되었습니다.").waitFor();

  expect(await answerQuestion(page, "no", rollBack)).toContain('"야생 서버"');
  await button(jobs, "업데이트 확인").click();
  await jobs.getByText("최신 빌드입니다.").waitFor();
  expect(await installedJar()).not.toBe(firstJar);

  await answerQuestion(page, "yes", rollBack);
  await jobs.getByText("이전 server.jar로 롤백했습니다.").waitFor();
  expect(await installedJar()).toBe(firstJar);
});

test("the jobs on offer follow the chosen server's core and status", async ({ app, page }) => {
  await app.registerServer({ id: "running" });
  await app.registerServer({ id: "forge", core: "forge" });
  await app.registerServer({ id: "unknown", core: "bukkit" });
  await app.invoke("start_server", { serverId: "running" });
  await (await ServersPage.open(page, app)).openTool("코어 관리 열기");
  await page.getByText("관리할 서버가 없습니다.").waitFor();

  for (const [serverId, offered] of [
    ["running", ["업데이트 확인"]],
    ["forge", ["다시 다운로드", "롤백"]],
  ] as const) {
    await page.getByRole("combobox").selectOption(serverId);
    expect(await enabledButtons(page.getByRole("region", { name: "코어 작업" }))).toEqual(offered);
  }
});

test("the Java page lists the machine's JDK when asked", async ({ app, page }) => {
  await app.registerServer({ id: "wild" });
  await (await ServersPage.open(page, app)).openTool("Java 관리 열기");
  await page.getByText("Java 감지를 실행해 주세요.").waitFor();

  await button(page, "Java 감지").click();
  await page.getByText("설치된 Java를 감지했습니다.").waitFor();
  const jdk = page.getByRole("listitem").filter({ hasText: "major 17" }).first();
  expect(await jdk.textContent()).toMatch(/^Java 17[^권]*java/);
  await saveScreenshot(page, "java");
});
