import type { Page } from "playwright-core";
import { expect } from "vitest";
import type { MapPluginStatus, WorldFolderCandidate, WorldInfo } from "../../web/src/api/records";
import { answerCommand, answerQuestion, failCommand, test } from "./harness";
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
  expect(await button(page, "지도 업데이트").isEnabled()).toBe(true);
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
