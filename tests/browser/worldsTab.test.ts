import { mkdir, readFile, writeFile } from "node:fs/promises";
import { createServer as createNetServer } from "node:net";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import type {
  MapPluginStatus,
  ServerInstance,
  WorldFolderCandidate,
  WorldInfo,
} from "../../web/src/api/records";
import { answerCommand, answerQuestion, failCommand, pretendFolderDialog, test, type App } from "./harness";
import { mapPluginClassPath } from "./harness/buildFolder";
import { button, saveTabScreenshot, ServersPage } from "./harness/serversPage";

const mapStatus = (fields: Partial<MapPluginStatus>): MapPluginStatus => ({
  installed: false,
  supportedServer: true,
  kind: "none",
  port: 8124,
  enabled: true,
  localUrl: "http://127.0.0.1:8124/",
  lanUrl: "http://192.168.0.7:8124/",
  message: "지도 플러그인이 설치되어 있지 않습니다.",
  ...fields,
});

const liveMap = (page: Page) => page.getByRole("region", { name: "실시간 지도 보기" });

test("the map card follows the detected plugin: another one is only set up, ours is updated", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "lobby", name: "로비" });
  const world: WorldInfo = {
    name: "world_nether",
    path: "/srv/lobby/world_nether",
    sizeBytes: 3 * 1024 ** 2,
    dimension: "네더",
    modifiedAt: null,
  };
  await answerCommand(page, "list_worlds", [world]);
  await answerCommand(page, "read_dynmap_status", mapStatus({ supportedServer: false }));
  const servers = await ServersPage.open(page, app);
  await servers.openTab("월드·지도");
  const folders = page.getByRole("region", { name: "월드 폴더" });
  await folders.getByText("차원: 네더").waitFor();
  await folders.getByText("크기: 3.0 MB").waitFor();
  await liveMap(page).getByText("지도 플러그인 없음").waitFor();
  expect(await button(page, "Emberkeep 지도 설치").isDisabled()).toBe(true);
  expect(await button(page, "미리보기 열기").isDisabled()).toBe(true);

  const other = mapStatus({
    installed: true,
    kind: "bluemap",
    pluginName: "BlueMap",
    message: "BlueMap 감지",
  });
  await page.unrouteAll();
  await answerCommand(page, "list_worlds", [world]);
  await answerCommand(page, "read_dynmap_status", other);
  await button(page, "상태 확인").click();
  await liveMap(page).getByText("BlueMap 감지됨").waitFor();
  await button(page, "지도 설정").waitFor();
  expect(
    await liveMap(page)
      .getByRole("button", { name: /지도 (설치|업데이트)/ })
      .count(),
  ).toBe(0);
  await liveMap(page).getByText("서버가 꺼져 있으면 지도가 열리지 않습니다.").waitFor();

  await button(page, "미리보기 열기").click();
  const frame = page.getByTitle("Emberkeep 실시간 지도");
  expect(await frame.getAttribute("src")).toBe("http://127.0.0.1:8124/");
  await button(page, "미리보기 닫기").click();
  await frame.waitFor({ state: "detached" });

  await failCommand(page, "open_dynmap_map", "지도 주소를 열지 못했습니다: 기본 브라우저가 없습니다.");
  await button(page, "브라우저에서 열기").click();
  await page.getByRole("alert").getByText("지도 주소를 열지 못했습니다: 기본 브라우저가 없습니다.").waitFor();

  await answerCommand(page, "read_dynmap_status", mapStatus({ installed: true, kind: "emberkeepmap" }));
  await button(page, "상태 확인").click();
  await liveMap(page).getByText("지도 플러그인 감지됨").waitFor();
  await button(page, "미리보기 열기").click();
  await frame.waitFor();
  await button(page, "지도 업데이트").click();
  await page.getByText(/^Emberkeep 지도 플러그인을 plugins 폴더에 설치했습니다/).waitFor();
  await frame.waitFor({ state: "detached" });
  await button(page, "미리보기 열기").waitFor();
});

test("a chosen world is described, asked about, and locked while the server runs", async ({ app, page }) => {
  await app.registerServer({ id: "lobby", name: "로비" });
  const candidate: WorldFolderCandidate = {
    sourcePath: "/home/user/.minecraft/saves/새 월드",
    name: "새 월드",
    sizeBytes: 1536,
    hasNether: true,
    hasEnd: false,
    playerDataCount: 2,
  };
  await pretendFolderDialog(page);
  const servers = await ServersPage.open(page, app);
  await servers.openTab("월드·지도");

  await answerCommand(page, "select_world_folder", null);
  await button(page, "월드 폴더 선택").click();
  await button(page, "월드 폴더 선택").and(page.locator(":enabled")).waitFor();
  expect(await page.getByRole("status").count()).toBe(0);

  await page.unrouteAll();
  await answerCommand(page, "select_world_folder", candidate);
  await button(page, "월드 폴더 선택").click();
  await page.getByText("월드 폴더를 확인했습니다. 아래 정보를 확인한 뒤 적용하세요.").waitFor();
  const chosen = page.getByRole("group", { name: "선택한 월드" });
  for (const line of ["정상 월드", "크기: 1.5 KB", "플레이어 데이터: 2개", "네더: 포함", "엔드: 없음"])
    await chosen.getByText(line, { exact: true }).waitFor();
  await saveTabScreenshot(page, "worlds");

  const imports: string[] = [];
  page.on("request", (request) => request.url().endsWith("/ipc/import_world") && imports.push(request.url()));
  const question = await answerQuestion(page, "no", () => button(page, "이 월드 사용").click());
  expect(question).toBe(
    '"새 월드" 월드를 이 서버에서 사용할까요?\n\n현재 월드는 자동으로 backups/worlds에 백업한 뒤 교체합니다. Minecraft 버전이 다르면 첫 실행 때 월드 변환이 진행될 수 있습니다.',
  );
  expect(imports).toEqual([]);

  await app.invoke("start_server", { serverId: "lobby" });
  await servers.card("로비").getByText("실행 중").waitFor();
  await page.getByText("월드 손상을 막기 위해 서버가 완전히 꺼져 있을 때만 변경할 수 있습니다.").waitFor();
  expect(await button(page, "월드 폴더 선택").isDisabled()).toBe(true);
  expect(await button(page, "이 월드 사용").isDisabled()).toBe(true);

  await button(chosen, "선택 취소").click();
  await chosen.waitFor({ state: "detached" });
});

function createServer(app: App, name: string): Promise<ServerInstance> {
  const request = {
    name,
    minecraftVersion: "1.19.4",
    core: "paper",
    ramMb: 1024,
    port: 25570,
    eulaAccepted: true,
    installRecommendedMods: false,
  };
  return app.invoke<ServerInstance>("create_server", { request });
}

/** A server whose world holds "old world", and the empty folder "saves/새 월드" beside it. */
async function serverAndSaves(app: App, temporaryFolder: string) {
  const server = await createServer(app, "월드 서버");
  await mkdir(join(server.path, "world"));
  await writeFile(join(server.path, "world", "level.dat"), "old world");
  const source = join(temporaryFolder, "saves", "새 월드");
  await mkdir(source, { recursive: true });
  return { server, source };
}

test("a world folder is imported over the server's world, which is backed up first", async ({
  app,
  page,
  temporaryFolder,
}) => {
  const { server, source } = await serverAndSaves(app, temporaryFolder);
  await mkdir(join(source, "DIM-1", "region"), { recursive: true });
  await mkdir(join(source, "playerdata"));
  await writeFile(join(source, "level.dat"), "new world");
  await writeFile(join(source, "DIM-1", "region", "r.0.0.mca"), "nether");
  await writeFile(join(source, "playerdata", "a.dat"), "player");
  // A headless run has no folder picker, so the page is given one and what it would have described.
  await pretendFolderDialog(page);
  await answerCommand(page, "select_world_folder", {
    sourcePath: source,
    name: "새 월드",
    sizeBytes: 25,
    hasNether: true,
    hasEnd: false,
    playerDataCount: 1,
  });
  const servers = await ServersPage.open(page, app);
  await servers.openTab("월드·지도");
  const folders = page.getByRole("region", { name: "월드 폴더" });
  await folders.getByRole("listitem").filter({ hasText: "world" }).getByText("차원: 오버월드").waitFor();

  await button(page, "월드 폴더 선택").click();
  await page.getByRole("group", { name: "선택한 월드" }).waitFor();
  await answerQuestion(page, "yes", () => button(page, "이 월드 사용").click());
  const done = page.getByRole("status").getByText(/ 적용된 차원: 오버월드, 네더 · 기존 월드 백업: /);
  await done.waitFor();
  const backupPath = (await done.innerText()).split(" · 기존 월드 백업: ")[1]!;
  expect(await readFile(join(server.path, "world", "level.dat"), "utf8")).toBe("new world");
  expect(await readFile(join(backupPath, "world", "level.dat"), "utf8")).toBe("old world");
  expect(await page.getByRole("group", { name: "선택한 월드" }).count()).toBe(0);
});

test("a headless run imports a world from a typed path, through the import's own checks", async ({
  app,
  page,
  temporaryFolder,
}) => {
  const { server, source } = await serverAndSaves(app, temporaryFolder);
  const servers = await ServersPage.open(page, app);
  await servers.openTab("월드·지도");
  const card = page.getByRole("region", { name: "기존 월드 가져오기" });
  const path = card.getByLabel("월드 폴더 경로");
  expect(await path.getAttribute("placeholder")).toMatch(/^예: \/home\//);
  expect(await card.getByRole("button", { name: "월드 폴더 선택" }).count()).toBe(0);
  expect(await button(card, "가져오기").isDisabled()).toBe(true);

  const refusals: [string, string][] = [
    [join(temporaryFolder, "없는 폴더"), "선택한 월드 폴더를 찾을 수 없습니다."],
    ["worlds/good", "월드 폴더는 /로 시작하는 전체 경로로 입력하세요: worlds/good"],
    [source, "Minecraft 월드 폴더가 아닙니다. level.dat 파일이 들어 있는 폴더를 선택하세요."],
  ];
  for (const [typed, refusal] of refusals) {
    await path.fill(typed);
    await answerQuestion(page, "yes", () => button(card, "가져오기").click());
    await page.getByText(refusal, { exact: true }).waitFor();
    expect(await path.inputValue()).toBe(typed);
  }

  await writeFile(join(source, "level.dat"), "new world");
  // A pasted path often brings spaces along.
  await path.fill(`  ${source} `);
  const question = await answerQuestion(page, "yes", () => button(card, "가져오기").click());
  expect(question).toMatch(/^"새 월드" 월드를 이 서버에서 사용할까요\?/);
  await page
    .getByRole("status")
    .getByText(/ 적용된 차원: 오버월드 · 기존 월드 백업: /)
    .waitFor();
  expect(await readFile(join(server.path, "world", "level.dat"), "utf8")).toBe("new world");
  expect(await path.inputValue()).toBe("");
});

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createNetServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      probe.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

test("our map plugin is installed into the plugins folder, and its page shows in the preview once the server runs", async ({
  app,
  page,
}) => {
  const server = await app.registerServer({ id: "lobby", name: "로비" });
  const servers = await ServersPage.open(page, app);
  await servers.openTab("월드·지도");
  await liveMap(page).getByText("지도 플러그인 없음").waitFor();
  await button(page, "Emberkeep 지도 설치").click();
  await page
    .getByRole("status")
    .getByText(
      "Emberkeep 지도 플러그인을 plugins 폴더에 설치했습니다. 서버를 다시 시작하면 실시간 지도가 열립니다.",
    )
    .waitFor();
  await button(page, "지도 업데이트").waitFor();
  await liveMap(page)
    .getByText(/감지됨$/)
    .waitFor();

  await servers.openTab("플러그인·모드");
  await page.getByRole("region", { name: "설치된 플러그인" }).getByText("EmberkeepMap.jar").waitFor();

  // The plugin runs on the fake server, on a port of its own so that tests may run side by side.
  const port = await freePort();
  await mkdir(join(server.path, "plugins", "EmberkeepMap"), { recursive: true });
  await writeFile(
    join(server.path, "plugins", "EmberkeepMap", "config.yml"),
    `web-enabled: true\nweb-port: ${port}\nbind-address: 127.0.0.1\npublic-access: false\n`,
  );
  await writeFile(join(server.path, "fake-server.properties"), `plugin-host=${mapPluginClassPath}\n`);
  await app.invoke("start_server", { serverId: "lobby" });
  await servers.card("로비").getByText("실행 중").waitFor();
  await servers.openTab("월드·지도");
  await liveMap(page).getByText(`http://127.0.0.1:${port}/`, { exact: true }).first().waitFor();
  // The plugin opens its port a moment after the server counts as running.
  await expect
    .poll(() => fetch(`http://127.0.0.1:${port}/`).then(({ status }) => status, String), { timeout: 10_000 })
    .toBe(200);
  await button(page, "미리보기 열기").click();
  await page
    .frameLocator('iframe[title="Emberkeep 실시간 지도"]')
    .getByRole("heading", { name: "Emberkeep 실시간 지도" })
    .waitFor();
  await saveTabScreenshot(page, "worlds-map");

  await failCommand(page, "open_dynmap_map", "지도 주소를 열지 못했습니다: 기본 브라우저가 없습니다.");
  await button(page, "브라우저에서 열기").click();
  await page.getByRole("alert").getByText("지도 주소를 열지 못했습니다: 기본 브라우저가 없습니다.").waitFor();
});
