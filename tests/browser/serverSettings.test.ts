import { readdir, readFile, writeFile } from "node:fs/promises";
import { createServer, type Server } from "node:net";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import type { RuntimeConfig, ServerInstance } from "../../web/src/api/records";
import { answerQuestion, failCommand, goTo, saveScreenshot, test, type App } from "./harness";
import { button, ServersPage } from "./harness/serversPage";

const RUNTIME_SAVED = "실행 설정을 저장하고 start.bat과 start.sh를 다시 만들었습니다.";
const PROPERTIES_SAVED = "server.properties를 저장했습니다. 실행 중인 서버는 재시작 후 반영됩니다.";
const DISCARD_QUESTION = "저장하지 않은 서버 설정이 있습니다. 변경 내용을 버리고 이동할까요?";

function createPaperServer(app: App, name: string, port = 25570): Promise<ServerInstance> {
  const request = {
    name,
    minecraftVersion: "1.19.4",
    core: "paper",
    ramMb: 1024,
    port,
    eulaAccepted: true,
    installRecommendedMods: false,
  };
  return app.invoke<ServerInstance>("create_server", { request });
}

const readJson = async <T>(path: string): Promise<T> => JSON.parse(await readFile(path, "utf8"));
const subTab = (page: Page, label: string) =>
  page
    .getByRole("tablist", { name: "서버 설정 분류" })
    .getByRole("tab", { name: label, exact: true })
    .click();
const unsavedBadge = (page: Page) => page.getByText("저장하지 않은 변경 사항", { exact: true });
/** A message of the page's banner that tells no failure. */
const banner = (page: Page, text: string) =>
  page.getByRole("status").getByText(text, { exact: true }).waitFor();

/** Saves a screenshot of the tab's content, scrolled to the window's top. */
async function saveTabScreenshot(page: Page, name: string) {
  await page
    .getByRole("navigation", { name: "서버 관리 탭" })
    .evaluate((tabs) => tabs.scrollIntoView({ block: "start" }));
  await saveScreenshot(page, name);
}

async function openSettings(page: Page, app: App, tab = "서버 설정") {
  const servers = await ServersPage.open(page, app);
  await servers.openTab(tab);
  return servers;
}

test("the basic settings are saved into runtime.json, start.bat and the list; leaving asks", async ({
  app,
  page,
}) => {
  const { id, path } = await createPaperServer(app, "설정 서버");
  await openSettings(page, app);
  const basic = page.getByRole("region", { name: "기본 설정" });
  const save = button(page, "기본 설정 저장");
  expect(await save.isDisabled()).toBe(true);

  await basic.getByRole("slider", { name: "RAM" }).fill("8192");
  await basic.getByText("8192 MB", { exact: true }).waitFor();
  await basic.getByText("8.0 GB", { exact: true }).waitFor();
  await basic.getByLabel("서버 포트").fill("25581");
  await saveTabScreenshot(page, "settings-basic");
  await subTab(page, "고급 실행 설정");
  const preview = await page.getByLabel("실행 명령", { exact: true }).textContent();
  expect(preview).toBe(
    '"java" -Xms8192M -Xmx8192M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -jar "server.jar" nogui',
  );
  await subTab(page, "기본 설정");

  await save.click();
  await banner(page, RUNTIME_SAVED);
  const runtime = await readJson<RuntimeConfig>(join(path, "runtime.json"));
  expect([runtime.ramMb, runtime.port]).toEqual([8192, 25581]);
  expect(await readFile(join(path, "start.bat"), "utf8")).toContain("-Xms8192M -Xmx8192M");
  const [listed] = await app.invoke<ServerInstance[]>("list_servers");
  expect([listed?.id, listed?.ramMb, listed?.port]).toEqual([id, 8192, 25581]);
  await page.getByText("포트 25581").first().waitFor();
  expect(await save.isDisabled()).toBe(true);

  // The save put the port into server.properties too, and the properties copy follows it, saved.
  await subTab(page, "프로퍼티");
  expect(await page.getByLabel("서버 포트").inputValue()).toBe("25581");
  expect(
    await page
      .getByRole("region", { name: "server.properties" })
      .getByText("저장하지 않은 변경 사항")
      .count(),
  ).toBe(0);
  expect(await readFile(join(path, "server.properties"), "utf8")).toMatch(/^server-port=25581$/m);
  await saveTabScreenshot(page, "settings-properties");

  // An edit left unsaved makes leaving ask.
  await page.getByLabel("서버 포트").fill("25590");

  expect(await answerQuestion(page, "no", () => goTo(page, "대시보드"))).toBe(DISCARD_QUESTION);
  await unsavedBadge(page).first().waitFor();
  const unloading = page.waitForEvent("dialog");
  void page.evaluate(() => location.reload());
  const unloadQuestion = await unloading;
  expect(unloadQuestion.type()).toBe("beforeunload");
  await unloadQuestion.dismiss();
  await unsavedBadge(page).first().waitFor();
  await answerQuestion(page, "yes", () => goTo(page, "대시보드"));
  await page.getByRole("heading", { name: "대시보드" }).first().waitFor();
  expect(await page.getByRole("tablist", { name: "서버 설정 분류" }).count()).toBe(0);
});

test("the port saved with the launch settings is the one the started server listens on", async ({
  app,
  page,
}) => {
  const { path } = await app.registerServer({ id: "wild" });
  await writeFile(join(path, "server.properties"), "motd=야생\nserver-port=25565\n");
  const servers = await openSettings(page, app);
  await page.getByRole("region", { name: "기본 설정" }).getByLabel("서버 포트").fill("25582");
  await button(page, "기본 설정 저장").click();
  await banner(page, RUNTIME_SAVED);
  expect(await readFile(join(path, "server.properties"), "utf8")).toBe("motd=야생\nserver-port=25582\n");

  await app.invoke("start_server", { serverId: "wild" });
  await servers.openTab("콘솔");
  await servers.console.getByText("Starting Minecraft server on *:25582").waitFor();
});

test("saves of both forms in turn leave one port in every record and in the started server", async ({
  app,
  page,
}) => {
  const { path } = await app.registerServer({ id: "turns", name: "교대 서버", ramMb: 1536, port: 25570 });
  const servers = await openSettings(page, app);
  const basic = page.getByRole("region", { name: "기본 설정" });
  const properties = page.getByRole("region", { name: "server.properties" });
  const saveLaunch = async () => {
    await button(page, "기본 설정 저장").click();
    await banner(page, RUNTIME_SAVED);
  };
  const saveProperties = async () => {
    await button(page, "프로퍼티 저장").click();
    await banner(page, PROPERTIES_SAVED);
  };

  await basic.getByLabel("서버 포트").fill("25712");
  await saveLaunch();
  await subTab(page, "프로퍼티");
  await properties.getByLabel("서버 포트").fill("25713");
  await saveProperties();
  await subTab(page, "기본 설정");
  expect(await basic.getByLabel("서버 포트").inputValue()).toBe("25713");
  await basic.getByRole("slider", { name: "RAM" }).fill("1024");
  await saveLaunch();
  await subTab(page, "프로퍼티");
  expect(await properties.getByLabel("서버 포트").inputValue()).toBe("25713");
  await properties.getByLabel("서버 이름표(MOTD)").fill("교대로 저장");
  await saveProperties();

  const runtime = await readJson<RuntimeConfig>(join(path, "runtime.json"));
  const registry = await readJson<ServerInstance[]>(join(app.dataRoot, "servers", "servers.json"));
  const file = await readFile(join(path, "server.properties"), "utf8");
  expect([runtime.ramMb, runtime.port, registry.find(({ id }) => id === "turns")?.port]).toEqual([
    1024, 25713, 25713,
  ]);
  expect(file.match(/^server-port=.*$/gm)).toEqual(["server-port=25713"]);
  expect(file).toMatch(/^motd=교대로 저장$/m);
  await servers.card("교대 서버").getByText("포트 25713", { exact: true }).waitFor();
  await subTab(page, "기본 설정");
  expect(await basic.getByLabel("서버 포트").inputValue()).toBe("25713");
  await subTab(page, "네트워크");
  await page.getByText("127.0.0.1:25713", { exact: true }).waitFor();

  await app.invoke("start_server", { serverId: "turns" });
  await servers.openTab("콘솔");
  await servers.console.getByText("Starting Minecraft server on *:25713").waitFor();
});

test("the advanced settings show the native refusal, and keep an encoding that no option names", async ({
  app,
  page,
}) => {
  const { path } = await createPaperServer(app, "고급 서버");
  const runtimeFile = join(path, "runtime.json");
  await writeFile(
    runtimeFile,
    JSON.stringify({ ...(await readJson<object>(runtimeFile)), encoding: "CP949" }),
  );
  await openSettings(page, app);
  await subTab(page, "고급 실행 설정");

  const encoding = page.getByLabel("인코딩");
  expect(await encoding.inputValue()).toBe("CP949");
  expect(await encoding.locator("option").allTextContents()).toEqual([
    "CP949 (현재 값)",
    "UTF-8",
    "MS949 / CP949",
  ]);
  expect(await page.getByLabel("실행 명령", { exact: true }).textContent()).toContain(
    "-Dfile.encoding=CP949",
  );

  await page.getByLabel("서버 JAR 이름").fill("paper&calc.jar");
  await saveTabScreenshot(page, "settings-advanced");
  await button(page.getByRole("region", { name: "실행 명령 미리보기" }), "저장").click();
  await page.getByRole("alert").getByText("JAR 파일 이름이 안전하지 않습니다.").waitFor();
  await unsavedBadge(page).waitFor();
  expect((await readJson<RuntimeConfig>(runtimeFile)).jarName).toBe("server.jar");

  // Leaving the settings tab asks; yes puts the copies back as they were read.
  const leave = () =>
    page.getByRole("navigation", { name: "서버 관리 탭" }).getByRole("button", { name: "개요" }).click();
  expect(await answerQuestion(page, "no", leave)).toBe(DISCARD_QUESTION);
  expect(await page.getByLabel("서버 JAR 이름").inputValue()).toBe("paper&calc.jar");
  await answerQuestion(page, "yes", leave);
  await page.getByRole("region", { name: "빠른 관리" }).waitFor();
  await goTo(page, "대시보드");
  await page.getByRole("heading", { name: "대시보드" }).first().waitFor();
});

test("the properties editor keeps the file's comments and foreign lines and backs it up", async ({
  app,
  page,
}) => {
  const { id, path } = await createPaperServer(app, "프로퍼티 서버");
  const file = join(path, "server.properties");
  await writeFile(
    file,
    "#Minecraft server properties\n# 친구들과 쓰는 서버\nmotd=예전 이름\nserver-port=25570\nrcon.password=hunter2\nplugin.foreign-key=kept\n",
  );
  await openSettings(page, app, "프로퍼티");
  const groups = page.getByRole("tablist", { name: "server.properties 설정 분류" });
  const group = (label: string) => groups.getByRole("tab", { name: label, exact: true }).click();

  await page.getByLabel("서버 이름표(MOTD)").fill("새 이름");
  await page.getByRole("textbox", { name: "설정 키" }).fill(" motd ");
  await button(page, "추가").click();
  await page.getByText("이미 존재하는 설정입니다. 아래 전체 항목에서 값을 수정하세요.").waitFor();
  await page.getByRole("textbox", { name: "설정 키" }).fill(" custom.view-radius ");
  await page.getByRole("textbox", { name: "설정 값" }).fill("12");
  await button(page, "추가").click();
  await unsavedBadge(page).waitFor();
  await saveTabScreenshot(page, "properties");

  await group("원격 관리");
  expect(await page.getByLabel("RCON 비밀번호").getAttribute("type")).toBe("password");
  await group("전체 항목");
  const secret = page.getByRole("row").filter({ hasText: "rcon.password" }).locator("input");
  expect([await secret.getAttribute("type"), await secret.getAttribute("autocomplete")]).toEqual([
    "password",
    "new-password",
  ]);
  expect(await page.getByLabel("custom.view-radius").inputValue()).toBe("12");
  await saveTabScreenshot(page, "properties-all");

  await button(page, "변경 사항 저장").first().click();
  await banner(page, "server.properties를 저장했습니다. 실행 중인 서버는 재시작 후 반영됩니다.");
  expect(await unsavedBadge(page).count()).toBe(0);
  const text = await readFile(file, "utf8");
  expect(text).toContain("#Minecraft server properties\n# 친구들과 쓰는 서버\n");
  expect(text).toMatch(/^plugin\.foreign-key=kept$/m);
  expect(text).toMatch(/^custom\.view-radius=12$/m);
  expect(text).toMatch(/^hardcore=false$/m);
  const saved = await app.invoke<Record<string, string>>("read_server_properties", { serverId: id });
  expect(saved.motd).toBe("새 이름");
  expect(await readdir(join(path, "backups", "properties"))).toHaveLength(1);
});

test("a port that is taken is reported with another one, and a port that is no number is not checked", async ({
  app,
  page,
}) => {
  const listener: Server = createServer();
  await new Promise<void>((resolve) => listener.listen(0, "127.0.0.1", resolve));
  const takenPort = (listener.address() as { port: number }).port;
  try {
    await app.registerServer({ id: "taken", name: "포트 서버", port: takenPort });
    await app.registerServer({ id: "typo", name: "오타 서버", port: 25590 });
    const { path } = (await app.invoke<ServerInstance[]>("list_servers")).find(({ id }) => id === "typo")!;
    await writeFile(join(path, "server.properties"), "server-port=abc\n");
    const servers = await openSettings(page, app);
    await servers.card("포트 서버").click();
    await servers.openTab("서버 설정");
    await subTab(page, "네트워크");
    await page.getByText("기본 포트는 25565입니다. 충돌이 있으면 다른 포트를 추천합니다.").waitFor();
    await page.getByText(`127.0.0.1:${takenPort}`, { exact: true }).waitFor();

    await button(page, "포트 검사").click();
    const result = page.getByRole("region", { name: "검사 결과" });
    await result.getByText(`${takenPort} 포트가 이미 사용 중입니다.`, { exact: false }).waitFor();
    await result.getByText(/^추천 포트: \d+$/).waitFor();
    await saveTabScreenshot(page, "settings-network");

    const checks: string[] = [];
    page.on("request", (request) => request.url().includes("/ipc/check_port") && checks.push(request.url()));
    await servers.card("오타 서버").click();
    await servers.openTab("서버 설정");
    await subTab(page, "네트워크");
    await page.getByText("127.0.0.1:abc", { exact: true }).waitFor();
    await button(page, "포트 검사").click();
    await banner(page, "서버 포트는 1부터 65535 사이로 설정하세요.");
    expect(checks).toEqual([]);
  } finally {
    listener.close();
  }
});

test("the anti-xray tab saves a level into Paper's file and asks before a re-read drops edits", async ({
  app,
  page,
}) => {
  const { path } = await createPaperServer(app, "보호 서버");
  await app.registerServer({ id: "fabric", name: "패브릭 서버", core: "fabric", coreDisplayName: "Fabric" });
  const servers = await ServersPage.open(page, app);
  await servers.card("보호 서버").click();
  await servers.openTab("안티 엑스레이");
  await page
    .getByText("아직 Paper 설정 파일이 없습니다. 저장하면 안전한 기본 설정 파일을 만듭니다.")
    .waitFor();
  const level = (name: string) => page.getByRole("radio", { name: new RegExp(`^${name}`) });
  expect(await level("꺼짐").getAttribute("aria-checked")).toBe("true");

  await level("강력 보호").click();
  expect(await page.getByLabel("엔진 모드").inputValue()).toBe("2");
  expect(await page.getByLabel("엔진 모드").locator("option").count()).toBe(2);
  await unsavedBadge(page).waitFor();
  await saveTabScreenshot(page, "anti-xray");
  await button(page, "저장").click();
  await banner(page, "안티 엑스레이 설정을 저장했습니다. 서버를 재시작하면 적용됩니다.");
  expect(await unsavedBadge(page).count()).toBe(0);
  expect(await level("강력 보호").getAttribute("aria-checked")).toBe("true");
  const yaml = await readFile(join(path, "config", "paper-world-defaults.yml"), "utf8");
  expect(yaml).toMatch(/engine-mode: 2\b/);
  expect(yaml).toContain("deepslate_diamond_ore");
  expect(yaml).toContain("amethyst_block");
  await page
    .getByText(/paper-world-defaults\.yml$/)
    .first()
    .waitFor();

  // The box keeps what is typed until it is left; the list follows at once.
  const hidden = page.getByLabel("숨길 블록");
  await hidden.fill("AIR, diamond_ore,,Diamond_ore");
  expect(await hidden.inputValue()).toBe("AIR, diamond_ore,,Diamond_ore");
  await hidden.press("Tab");
  expect(await hidden.inputValue()).toBe("air\ndiamond_ore");
  expect(await page.getByRole("switch", { name: "동굴에 노출된 광물까지 보호" }).isChecked()).toBe(true);
  await page.getByText("직접 설정", { exact: true }).waitFor();

  const reread = () => button(page, "다시 읽기").click();
  expect(await answerQuestion(page, "no", reread)).toBe(
    "저장하지 않은 안티 엑스레이 변경 내용을 버리고 파일을 다시 읽을까요?",
  );
  expect(await hidden.inputValue()).toBe("air\ndiamond_ore");
  await answerQuestion(page, "yes", reread);
  await banner(page, "안티 엑스레이 설정 파일을 다시 읽었습니다.");
  expect(await unsavedBadge(page).count()).toBe(0);
  expect(await hidden.inputValue()).not.toContain("air");

  await failCommand(page, "open_anti_xray_config", "설정 파일을 열지 못했습니다: 연결 프로그램 없음");
  await button(page, "설정 파일").click();
  await page.getByRole("alert").getByText("설정 파일을 열지 못했습니다: 연결 프로그램 없음").waitFor();

  await servers.card("패브릭 서버").click();
  await servers.openTab("안티 엑스레이");
  await page.getByRole("heading", { name: "Paper 계열 서버에서 사용할 수 있습니다" }).waitFor();
  await page.getByText("Fabric 코어는 Paper 내장 안티 엑스레이 자동 설정 대상이 아닙니다.").waitFor();
  expect(await page.getByRole("radio").count()).toBe(0);
  await saveTabScreenshot(page, "anti-xray-unsupported");
});

test("a settings file that cannot be read is reported, and the forms show the server's defaults", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "first", name: "첫 서버", ramMb: 3072, port: 25571 });
  await app.registerServer({ id: "second", name: "둘째 서버", ramMb: 2048, port: 25572 });
  const servers = await ServersPage.open(page, app);
  await servers.card("첫 서버").click();
  await servers.openTab("서버 설정");
  await page.getByText("3072 MB", { exact: true }).waitFor();

  await failCommand(page, "read_server_properties", "server.properties를 읽지 못했습니다: 권한이 없습니다.");
  await servers.card("둘째 서버").click();
  await page.getByRole("alert").getByText("server.properties를 읽지 못했습니다: 권한이 없습니다.").waitFor();
  await servers.openTab("서버 설정");
  await page.getByText("2048 MB", { exact: true }).waitFor();
  expect(await page.getByLabel("서버 포트").inputValue()).toBe("25572");
  expect(await unsavedBadge(page).count()).toBe(0);

  // Another server is chosen only once the user agrees to drop the edits.
  await page.getByLabel("서버 포트").fill("25573");
  expect(await answerQuestion(page, "no", () => servers.card("첫 서버").click())).toBe(DISCARD_QUESTION);
  expect(await servers.selectedName()).toBe("둘째 서버");
  expect(await page.getByLabel("서버 포트").inputValue()).toBe("25573");
  await answerQuestion(page, "yes", () => servers.card("첫 서버").click());
  await page.getByRole("region", { name: "빠른 관리" }).waitFor();
  expect(await servers.selectedName()).toBe("첫 서버");
  expect(await unsavedBadge(page).count()).toBe(0);
});
