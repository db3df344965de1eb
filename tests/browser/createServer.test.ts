import { readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import type { ServerInstance } from "../../web/src/api/records";
import { fakeServerJar, saveScreenshot, test, type App } from "./harness";
import { button, holdCommand, ServersPage } from "./harness/serversPage";

async function openForm(page: Page, app: App) {
  const servers = await ServersPage.open(page, app);
  await button(page, "첫 서버 만들기").click();
  return servers;
}

const versionList = (page: Page) => page.getByLabel("Minecraft 버전");
const chooseCore = (page: Page, name: string) =>
  page.getByRole("button", { name: new RegExp(`^${name}`) }).click();
const acceptEula = (page: Page) => page.getByLabel("Minecraft EULA에 동의합니다.").check();
const submit = (page: Page) => button(page, "서버 생성").click();

async function pickFile(page: Page, name: string, buffer: Buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), button(page, "파일 선택").click()]);
  await chooser.setFiles({ name, mimeType: "application/octet-stream", buffer });
}

test("a Paper server is created, started, spoken to and stopped", async ({ app, page }) => {
  const servers = await openForm(page, app);
  await expect.poll(() => versionList(page).inputValue()).toBe("1.21.4");
  await versionList(page).selectOption("1.19.4");
  await page.getByText("권장 Java 17").waitFor();
  await page.getByLabel("서버 이름").fill("친구들과 야생");
  await page.getByLabel("서버 포트").fill("25570");
  await page.getByLabel("RAM (MB)").fill("1024");
  await acceptEula(page);
  await saveScreenshot(page, "create");

  const finishCreation = await holdCommand(page, "create_server");
  await submit(page);
  expect(await button(page, "서버 생성").isDisabled()).toBe(true);
  finishCreation();

  const card = servers.card("친구들과 야생");
  expect(await card.textContent()).toMatch(/1\.19\.4.*꺼짐.*Paper.*RAM 1\.0 GB.*포트 25570/);
  await button(page, "콘솔 열기").click();
  await button(card, "시작").click();
  await card.getByText("실행 중").waitFor();
  await servers.console.getByText("Done (").waitFor();
  await servers.console.getByText("Starting Minecraft server on *:25570").waitFor();

  await servers.sendCommand("list");
  const lastLines = async () => (await servers.consoleLines()).slice(-2);
  await expect.poll(lastLines).toEqual(["> list", "There are 0 of a max of 20 players online: "]);
  expect(await servers.commandField.inputValue()).toBe("");
  await page.getByText("저장된 로그 파일과 오류 진단").scrollIntoViewIfNeeded();
  await saveScreenshot(page, "console");

  await button(servers.actions, "종료").click();
  await card.getByText("꺼짐").waitFor();
  await servers.console.getByText("서버가 꺼져 있어 표시할 실시간 로그가 없습니다.").waitFor();
  expect(await servers.commandField.isDisabled()).toBe(true);
  expect(await app.invoke("running_server_count")).toBe(0);
});

test("the form says what is wrong, and takes the user's own jar once nothing is", async ({ app, page }) => {
  await openForm(page, app);
  const problem = () => page.getByRole("alert").textContent();
  const jar = await readFile(fakeServerJar);

  for (const [label, wrong, right] of [
    ["서버 포트", "1023", "1024"],
    ["서버 포트", "", "65535"],
    ["RAM (MB)", "4500", "4608"],
  ] as const) {
    await page.getByLabel(label).fill(wrong);
    await submit(page);
    expect(await page.locator("input:invalid:focus").inputValue()).toBe(wrong);
    expect(await page.getByRole("alert").count()).toBe(0);
    await page.getByLabel(label).fill(right);
  }

  await chooseCore(page, "Custom Jar");
  await page.getByText("이 코어는 비주류 또는 하이브리드 서버 코어입니다.").waitFor();
  await submit(page);
  await expect.poll(problem).toBe("Minecraft EULA 동의가 필요합니다.");

  await acceptEula(page);
  await pickFile(page, "mine.jar", jar);
  await pickFile(page, "notes.txt", jar);
  await expect.poll(problem).toBe("JAR 파일만 선택할 수 있습니다.");
  await submit(page);
  await expect.poll(problem).toBe("외부 코어는 사용자가 받은 JAR 파일 경로가 필요합니다.");

  await pickFile(page, "broken.jar", Buffer.from("not an archive"));
  await submit(page);
  await expect.poll(problem).toContain("JAR ZIP 구조를 읽지 못했습니다");
  await saveScreenshot(page, "create-refused");

  await pickFile(page, "MINE.JAR", jar);
  await submit(page);
  await page.getByRole("article").waitFor();
  const created = await app.invoke<ServerInstance[]>("list_servers");
  expect(created).toMatchObject([{ name: "새 Minecraft 서버", core: "custom", port: 65535, ramMb: 4608 }]);
  expect(await readFile(join(created[0]!.path, "server.jar"))).toEqual(jar);
});

test("a catalogue that fails gives the built-in versions, and one that is late is dropped", async ({
  app,
  services,
  page,
}) => {
  await services.send("fail /v2/purpur 503");
  await openForm(page, app);
  await expect.poll(() => versionList(page).inputValue()).toBe("1.21.4");
  await chooseCore(page, "Purpur");
  await expect.poll(() => versionList(page).inputValue()).toBe("26.1.2");
  await page.getByText(/권장 Java 25 · .*실패했습니다/).waitFor();

  const answerFolia = await holdCommand(page, "list_core_versions", '"folia"');
  await chooseCore(page, "Folia");
  await chooseCore(page, "Velocity");
  await expect.poll(() => versionList(page).inputValue()).toBe("3.4.0");
  await Promise.all([page.waitForEvent("requestfinished"), answerFolia()]);
  await acceptEula(page);
  expect(await versionList(page).inputValue()).toBe("3.4.0");
});
