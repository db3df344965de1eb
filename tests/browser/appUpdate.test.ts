import { execFileSync } from "node:child_process";
import { chmod, copyFile, mkdir, readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import { emberkeepExecutable } from "./harness/buildFolder";
import { App } from "./harness/app";
import type { Services } from "./harness/services";
import { backgroundAlpha, goTo, openApp, test } from "./harness";

const MANIFEST_PATH = "/updates/stable/latest.json";

/**
 * Serves a release of `version` on the project site, signed by a key that minisign makes here: the build
 * trusts another key, so its signature can never hold.
 */
async function publishRelease(services: Services, folder: string, version: string): Promise<void> {
  const releases = join(folder, "releases");
  await mkdir(releases, { recursive: true });
  const file = join(releases, `emberkeep-${version}`);
  await writeFile(file, `#!/bin/sh\necho emberkeep ${version}\n`);
  if (!(await readdir(releases)).includes("stranger.key")) {
    execFileSync("minisign", [
      "-G",
      "-W",
      "-p",
      join(releases, "stranger.pub"),
      "-s",
      join(releases, "stranger.key"),
    ]);
  }
  execFileSync("minisign", ["-S", "-W", "-s", join(releases, "stranger.key"), "-m", file]);
  const signature = (await readFile(`${file}.minisig`)).toString("base64");

  const site = services.environment.EMBERKEEP_SITE!.replace(/\/$/, "");
  const manifest = {
    version,
    notes: `## Emberkeep ${version}\n- <b>빠른</b> 시작`,
    pub_date: "2026-12-01T09:00:00Z",
    platforms: { "linux-x86_64": { url: `${site}/files/emberkeep-${version}`, signature, size: 41 } },
  };
  const manifestFile = join(releases, `latest-${version}.json`);
  await writeFile(manifestFile, JSON.stringify(manifest));
  await services.send(`serve /files/emberkeep-${version} ${file}`);
  await services.send(`serve ${MANIFEST_PATH} ${manifestFile}`);
}

const banner = (page: Page) => page.getByRole("status").filter({ hasText: "새로운 Emberkeep" });

async function checkOnSettingsPage(page: Page): Promise<void> {
  await page.getByRole("button", { name: "업데이트 확인" }).click();
  await expect.poll(() => page.getByRole("button", { name: "업데이트 확인" }).isEnabled()).toBe(true);
}

test("the first check shows the banner, whose button opens the download page and downloads nothing", async ({
  temporaryFolder,
  services,
  browser,
}) => {
  await publishRelease(services, temporaryFolder, "2.2.0");
  const opener = join(temporaryFolder, "bin");
  const opened = join(temporaryFolder, "opened.txt");
  await mkdir(opener);
  await writeFile(join(opener, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  await chmod(join(opener, "xdg-open"), 0o755);
  const app = await App.start(join(temporaryFolder, "data"), {
    ...services.environment,
    PATH: `${opener}:${process.env.PATH}`,
  });
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  try {
    await openApp(page, app);
    await expect
      .poll(() => banner(page).textContent())
      .toContain("새로운 Emberkeep 2.2.0 버전을 사용할 수 있습니다.");
    const stored = await page.evaluate(() => localStorage.getItem("emberkeep.app-update.preferences.v1"));
    expect(JSON.parse(stored!)).toMatchObject({ autoCheckEnabled: true, skippedVersion: null });

    await banner(page).getByRole("button", { name: "새 버전 다운로드" }).click();
    const site = services.environment.EMBERKEEP_SITE!.replace(/\/$/, "");
    await expect.poll(() => readFile(opened, "utf8").catch(() => "")).toBe(`${site}/#download\n`);
    const { requests } = await services.send<{ requests: string[] }>("requests");
    expect(requests.filter((target) => target.startsWith("/files/"))).toEqual([]);
  } finally {
    await page.close();
    await app.stop();
  }
});

test("a skipped version is not offered again, a newer one is, and a pre-release is refused", async ({
  temporaryFolder,
  services,
  app,
  page,
}) => {
  await publishRelease(services, temporaryFolder, "2.2.0");
  await openApp(page, app);
  await banner(page).getByRole("button", { name: "변경사항 보기" }).click();
  const dialog = page.getByRole("dialog");
  await dialog.getByRole("heading", { name: "Emberkeep 2.2.0", level: 2 }).waitFor();
  expect(await backgroundAlpha(dialog)).toBe(1);
  // The notes' markup arrives as text without its tags.
  expect(await dialog.locator("li").textContent()).toBe("•빠른 시작");
  expect(await dialog.locator("b").count()).toBe(0);
  await dialog.getByRole("button", { name: "이번 버전 건너뛰기" }).click();
  await expect.poll(() => banner(page).count()).toBe(0);

  await goTo(page, "설정");
  await checkOnSettingsPage(page);
  await page.getByText("Emberkeep 2.2.0 버전은 사용자가 건너뛰었습니다.").waitFor();
  expect(await banner(page).count()).toBe(0);

  await publishRelease(services, temporaryFolder, "2.3.0");
  await checkOnSettingsPage(page);
  await banner(page).getByText("새로운 Emberkeep 2.3.0 버전을 사용할 수 있습니다.").waitFor();

  await publishRelease(services, temporaryFolder, "2.2.0-beta.1");
  await checkOnSettingsPage(page);
  await page.getByRole("alert").getByText("안정 버전 형식이 아닌 업데이트 응답을 거부했습니다.").waitFor();
  expect(await banner(page).count()).toBe(0);
});

test("a release signed by another key is refused and leaves the executable as it was", async ({
  temporaryFolder,
  services,
  browser,
}) => {
  await publishRelease(services, temporaryFolder, "2.2.0");
  const installed = join(temporaryFolder, "installed");
  await mkdir(installed);
  const executable = join(installed, "emberkeep");
  await copyFile(emberkeepExecutable, executable);
  const before = await readFile(executable);
  const app = await App.start(join(temporaryFolder, "data"), services.environment, executable);
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  try {
    // Only the test's answer lets this build install: the application itself always reports portable.
    await page.route("**/ipc/get_app_update_environment", async (route) => {
      const answer = await (await route.fetch()).json();
      await route.fulfill({ json: { ...answer, distributionMode: "installer", canInstallUpdates: true } });
    });
    await openApp(page, app);
    await banner(page).getByRole("button", { name: "업데이트", exact: true }).click();
    await page
      .getByRole("dialog")
      .getByText(
        "업데이트 서명이 올바르지 않아 설치를 중단했습니다. 기존 앱과 서버 파일은 변경되지 않았습니다.",
      )
      .waitFor();
    const { requests } = await services.send<{ requests: string[] }>("requests");
    expect(requests).toContain("/files/emberkeep-2.2.0");
    expect((await readFile(executable)).equals(before)).toBe(true);
    expect(await readdir(installed)).toEqual(["emberkeep"]);
  } finally {
    await page.close();
    await app.stop();
  }
});
