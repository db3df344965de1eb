import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import type { RuntimeConfig, ServerInstance } from "../../../web/src/api/records";
import { appTest, fakeServerJar, saveScreenshot, wineLaunch } from "../harness";
import { windowsBuildFolder } from "../harness/buildFolder";
import { button, ServersPage } from "../harness/serversPage";

// emberkeep.exe --headless under wine, driven through its page as on Linux. The server's Java is the fake
// JDK of the Windows build (fake-jdk\bin\java.exe), which plays the Minecraft console; the data root has a
// Hangul name.
// Only the Windows build's tests set EMBERKEEP_WINDOWS_BUILD_DIR (cmake/windows/CMakeLists.txt).
const launch = wineLaunch(windowsBuildFolder ?? "");
const fakeJava = join(windowsBuildFolder ?? "", "fake-jdk", "bin", "java.exe");
const test = appTest(launch, "서버 데이터").skipIf(windowsBuildFolder === undefined);

/** This machine's path of a path that the application gives (Z:\... under wine). */
const hostPath = (path: string) => path.replace(/^Z:/i, "").replaceAll("\\", "/");

/** The processes of the fake JDK's java.exe that wine runs (each is a process of this machine). */
async function runningFakeJava(): Promise<string[]> {
  const program = launch.nativePath(fakeJava).toLowerCase();
  const found: string[] = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const commandLine = await readFile(`/proc/${entry}/cmdline`, "utf8").catch(() => "");
    if (commandLine.toLowerCase().includes(program)) found.push(commandLine.replaceAll("\0", " "));
  }
  return found;
}

const subTab = (page: Page, label: string) =>
  page
    .getByRole("tablist", { name: "서버 설정 분류" })
    .getByRole("tab", { name: label, exact: true })
    .click();

test("a server from a jar is created, pointed at a Java, started, spoken to and stopped", async ({
  app,
  page,
}) => {
  const servers = await ServersPage.open(page, app);
  await button(page, "첫 서버 만들기").click();
  // The version list of the core comes late and would replace a version chosen before it.
  const customVersions = page.waitForResponse(
    (response) =>
      response.url().endsWith("/ipc/list_core_versions") &&
      (response.request().postData() ?? "").includes('"custom"'),
  );
  await page.getByRole("button", { name: /^Custom Jar/ }).click();
  await customVersions;
  // The fake JDK is a Java 21.
  await page.getByLabel("Minecraft 버전").selectOption("1.19.4");
  await page.getByLabel("서버 이름").fill("윈도우 서버");
  await page.getByLabel("서버 포트").fill("25571");
  await page.getByLabel("RAM (MB)").fill("1024");
  await page.getByLabel("Minecraft EULA에 동의합니다.").check();
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), button(page, "파일 선택").click()]);
  await chooser.setFiles({
    name: "server.jar",
    mimeType: "application/octet-stream",
    buffer: await readFile(fakeServerJar),
  });
  await button(page, "서버 생성").click();
  const card = servers.card("윈도우 서버");
  await card.getByText("꺼짐").waitFor();
  const [created] = await app.invoke<ServerInstance[]>("list_servers");
  expect(created).toMatchObject({ core: "custom", port: 25571, minecraftVersion: "1.19.4" });
  expect(created!.path).toMatch(/^Z:\\.*\\서버 데이터\\servers\\/);

  await servers.openTab("서버 설정");
  await subTab(page, "고급 실행 설정");
  await page.getByLabel("Java 실행 파일").fill(launch.nativePath(fakeJava));
  await button(page.getByRole("region", { name: "실행 명령 미리보기" }), "저장").click();
  const runtimeFile = join(hostPath(created!.path), "runtime.json");
  const javaPath = async () => (JSON.parse(await readFile(runtimeFile, "utf8")) as RuntimeConfig).javaPath;
  await expect.poll(javaPath).toBe(launch.nativePath(fakeJava));

  await servers.openTab("콘솔");
  await button(card, "시작").click();
  await card.getByText("실행 중").waitFor();
  await servers.console.getByText("Done (").waitFor();
  await servers.console.getByText("Starting Minecraft server on *:25571").waitFor();
  expect(await runningFakeJava()).toHaveLength(1);

  await servers.sendCommand("list");
  const lastLines = async () => (await servers.consoleLines()).slice(-2);
  await expect.poll(lastLines).toEqual(["> list", "There are 0 of a max of 20 players online: "]);
  await saveScreenshot(page, "windows-console");

  await button(servers.actions, "종료").click();
  await card.getByText("꺼짐").waitFor();
  await servers.console.getByText("서버가 꺼져 있어 표시할 실시간 로그가 없습니다.").waitFor();
  expect(await app.invoke("running_server_count")).toBe(0);
  const received = await readFile(join(hostPath(created!.path), "fake-server.stdin"), "utf8");
  expect(received.split(/\r?\n/)).toEqual(["list", "stop", ""]);
  await expect.poll(runningFakeJava).toEqual([]);

  // The page's close ends emberkeep.exe itself.
  await app.stop();
  expect(await app.exited).toBe(0);
});
