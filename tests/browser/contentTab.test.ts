import { readdir, readFile, stat } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import type { ServerInstance } from "../../web/src/api/records";
import { answerQuestion, failCommand, fakeServerJar, test, type App } from "./harness";
import { button, saveTabScreenshot, ServersPage } from "./harness/serversPage";

function createServer(app: App, name: string, core: string): Promise<ServerInstance> {
  const request = {
    name,
    minecraftVersion: "1.19.4",
    core,
    ramMb: 1024,
    port: 25570,
    eulaAccepted: true,
    installRecommendedMods: false,
  };
  return app.invoke<ServerInstance>("create_server", { request });
}

interface DroppedFile {
  name: string;
  bytes?: number[];
  /** The size that the page is told, where it differs from that of `bytes`. */
  claimedSize?: number;
}

/** Drops files on the plugin block's zone, as a drag from the file manager would. */
async function dropFiles(page: Page, files: DroppedFile[]) {
  const dataTransfer = await page.evaluateHandle((files) => {
    const transfer = new DataTransfer();
    for (const { name, bytes, claimedSize } of files) {
      const file = new File([new Uint8Array(bytes ?? [])], name);
      if (claimedSize !== undefined) Object.defineProperty(file, "size", { value: claimedSize });
      transfer.items.add(file);
    }
    return transfer;
  }, files);
  const zone = page.getByText("플러그인 JAR 파일을 여기에 놓기");
  await zone.dispatchEvent("dragover", { dataTransfer });
  await zone.dispatchEvent("drop", { dataTransfer });
}

/** The targets of the page's requests for `command`, counted from now on. */
function countRequests(page: Page, command: string) {
  const sent: string[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith(`/ipc/${command}`)) sent.push(request.url());
  });
  return sent;
}

const banner = (page: Page, text: string) => page.getByText(text, { exact: true }).waitFor();
const installedPlugins = (page: Page) => page.getByRole("region", { name: "설치된 플러그인" });
const pluginRow = (page: Page, fileName: string) =>
  installedPlugins(page).getByRole("listitem").filter({ hasText: fileName });

test("plugins are added by drop and by the chooser, and removed after a question", async ({ app, page }) => {
  const { path } = await createServer(app, "플러그인 서버", "paper");
  const jar = [...(await readFile(fakeServerJar))];
  const servers = await ServersPage.open(page, app);
  await servers.openTab("플러그인·모드");
  await installedPlugins(page).getByText("설치된 플러그인이 없습니다.").waitFor();
  expect(await page.getByRole("region", { name: "모드" }).count()).toBe(0);

  await dropFiles(page, [
    { name: "notes.txt", bytes: [1, 2, 3] },
    { name: "Drop.JAR", bytes: jar },
  ]);
  await banner(page, "1개 플러그인을 plugins 폴더에 추가했습니다.");
  await pluginRow(page, "Drop.JAR").waitFor();
  expect((await readdir(join(path, "plugins"))).sort()).toEqual(["Drop.JAR"]);

  // The same file twice in a row: the chooser must be emptied after each choice, or the second says nothing.
  const sent = countRequests(page, "add_plugin_file");
  const input = page.getByLabel("플러그인 파일");
  for (let pick = 0; pick < 2; pick++) {
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      button(page, "파일 선택").click(),
    ]);
    await chooser.setFiles({
      name: "Picked.jar",
      mimeType: "application/java-archive",
      buffer: Buffer.from(jar),
    });
    await button(page, "파일 선택").and(page.locator(":enabled")).waitFor();
    expect(await input.inputValue()).toBe("");
  }
  expect(sent).toHaveLength(2);
  await pluginRow(page, "Picked.jar").waitFor();
  await saveTabScreenshot(page, "content-plugins");

  const remove = () => pluginRow(page, "Drop.JAR").getByRole("button", { name: "삭제" }).click();
  expect(await answerQuestion(page, "no", remove)).toBe('"Drop.JAR" 플러그인을 삭제할까요?');
  await pluginRow(page, "Picked.jar").waitFor();
  expect(await pluginRow(page, "Drop.JAR").count()).toBe(1);
  expect((await readdir(join(path, "plugins"))).sort()).toEqual(["Drop.JAR", "Picked.jar"]);

  await answerQuestion(page, "yes", remove);
  await pluginRow(page, "Drop.JAR").waitFor({ state: "detached" });
  expect(await readdir(join(path, "plugins"))).toEqual(["Picked.jar"]);
  const backups = join(path, "backups", "plugins");
  const copies = await Promise.all(
    (await readdir(backups)).map(async (stamp) => readdir(join(backups, stamp))),
  );
  expect(copies.flat()).toContain("Drop.JAR");

  await failCommand(page, "remove_plugin", "플러그인 파일을 지우지 못했습니다: 접근이 거부되었습니다.");
  await answerQuestion(page, "yes", () =>
    pluginRow(page, "Picked.jar").getByRole("button", { name: "삭제" }).click(),
  );
  await page
    .getByRole("alert")
    .getByText("플러그인 파일을 지우지 못했습니다: 접근이 거부되었습니다.")
    .waitFor();
  expect(await pluginRow(page, "Picked.jar").count()).toBe(1);
});

test("a jar too large to send, and any drop on a running server, are refused in the page", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "lobby", name: "로비" });
  const servers = await ServersPage.open(page, app);
  await servers.openTab("플러그인·모드");
  const sent = countRequests(page, "add_plugin_file");

  await dropFiles(page, [
    { name: "small.jar", bytes: [80, 75, 3, 4] },
    { name: "huge.jar", claimedSize: 256 * 1024 * 1024 + 1 },
  ]);
  await banner(page, "huge.jar 파일이 너무 커서 추가할 수 없습니다.");

  await app.invoke("start_server", { serverId: "lobby" });
  await servers.card("로비").getByText("실행 중").waitFor();
  await page.getByText("서버 실행 중에는 플러그인 교체를 막습니다.").waitFor();
  expect(await button(page, "파일 선택").isDisabled()).toBe(true);
  await dropFiles(page, [{ name: "small.jar", bytes: [80, 75, 3, 4] }]);
  await banner(page, "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다.");
  expect(sent).toEqual([]);
});

test("the blocks follow the core: both on Mohist, only mods on Forge", async ({ app, page }) => {
  await app.registerServer({ id: "mohist", name: "모히스트", core: "mohist", coreDisplayName: "Mohist" });
  await app.registerServer({ id: "forge", name: "포지", core: "forge", coreDisplayName: "Forge" });
  const servers = await ServersPage.open(page, app);
  await servers.card("모히스트").getByRole("heading").click();
  await servers.openTab("플러그인·모드");
  const sections = page.getByRole("region", { name: /^(플러그인|모드)$/ });
  await sections.first().waitFor();
  expect(await sections.evaluateAll((found) => found.map((section) => section.ariaLabel))).toEqual([
    "플러그인",
    "모드",
  ]);

  await servers.card("포지").getByRole("heading").click();
  await servers.openTab("플러그인·모드");
  await page.getByText("자동 설치는 Fabric부터 지원합니다.").waitFor();
  expect(await button(page, "Fabric 추천 설치").isDisabled()).toBe(true);
  expect(await page.getByRole("region", { name: "플러그인 추가" }).count()).toBe(0);
  expect(await sections.count()).toBe(0);
});

test("the recommended Fabric mods are installed from the mod service and listed", async ({ app, page }) => {
  const { path } = await createServer(app, "패브릭 서버", "fabric");
  const servers = await ServersPage.open(page, app);
  await servers.openTab("플러그인·모드");
  const installed = page.getByRole("region", { name: "설치된 모드" });
  await installed.getByText("설치된 모드가 없습니다.").waitFor();

  await button(page, "Fabric 추천 설치").click();
  await banner(page, "Fabric 추천 모드 설치가 끝났습니다.");
  await installed.getByText("fabric-api-1.0.jar").waitFor();
  const rows = await installed.getByRole("listitem").count();
  expect(rows).toBe((await readdir(join(path, "mods"))).length);
  expect(rows).toBeGreaterThan(5);
  expect((await stat(join(path, "modpack-lock.json"))).size).toBeGreaterThan(0);
  await saveTabScreenshot(page, "content-mods");

  const remove = () =>
    installed.getByRole("listitem").filter({ hasText: "fabric-api-1.0.jar" }).getByRole("button").click();
  expect(await answerQuestion(page, "yes", remove)).toBe('"fabric-api-1.0.jar" 모드를 삭제할까요?');
  await installed.getByText("fabric-api-1.0.jar").waitFor({ state: "detached" });
  expect(await readdir(join(path, "mods"))).not.toContain("fabric-api-1.0.jar");
});

test("the first refused jar stops the rest, keeps those already added and says why", async ({
  app,
  page,
}) => {
  const { path } = await createServer(app, "플러그인 서버", "paper");
  const jar = [...(await readFile(fakeServerJar))];
  const servers = await ServersPage.open(page, app);
  await servers.openTab("플러그인·모드");
  await installedPlugins(page).getByText("설치된 플러그인이 없습니다.").waitFor();

  let calls = 0;
  await page.route("**/ipc/add_plugin_file", (route) =>
    ++calls === 2
      ? route.fulfill({
          status: 400,
          body: JSON.stringify("플러그인 파일을 저장하지 못했습니다: 디스크가 가득 찼습니다."),
        })
      : route.continue(),
  );
  const reloads = countRequests(page, "list_plugins");
  await dropFiles(
    page,
    ["first.jar", "second.jar", "third.jar"].map((name) => ({ name, bytes: jar })),
  );
  await page
    .getByRole("alert")
    .getByText("플러그인 파일을 저장하지 못했습니다: 디스크가 가득 찼습니다.")
    .waitFor();
  expect(calls).toBe(2);
  expect(await readdir(join(path, "plugins"))).toEqual(["first.jar"]);
  expect(reloads).toEqual([]);
  expect(await button(page, "파일 선택").isEnabled()).toBe(true);
});
