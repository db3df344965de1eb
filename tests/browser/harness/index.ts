import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { expect, test as baseTest } from "vitest";
import { App } from "./app";
import { launchChromium } from "./chromium";
import { linuxLaunch, type Launch } from "./launch";
import { saveScreenshot } from "./pageActions";
import { Services } from "./services";

export type { App, Launch };
export { wineLaunch } from "./launch";
export { fakeServerJar } from "./buildFolder";
export * from "./pageActions";

interface Fixtures {
  /** A private folder, removed after the test. */
  temporaryFolder: string;
  services: Services;
  app: App;
  browser: Browser;
  /** A blank page of the window's size; `openApp` loads it. An uncaught error in it fails the test. */
  page: Page;
}

/**
 * A test that gets, by naming them, a fresh application with its services and a page to drive it; the
 * application is started as `launch` says, with the data root `dataFolderName` in the private folder.
 */
export function appTest(launch: Launch, dataFolderName = "data") {
  return baseTest.extend<Fixtures>({
    async temporaryFolder({}, use) {
      const folder = await mkdtemp(join(tmpdir(), "emberkeep-browser-"));
      await use(folder);
      await rm(folder, { recursive: true, force: true });
    },

    async services({ temporaryFolder }, use) {
      const services = await Services.start(temporaryFolder);
      await use(services);
      await services.stop();
    },

    async app({ temporaryFolder, services }, use) {
      const app = await App.start(join(temporaryFolder, dataFolderName), services.environment, launch);
      await use(app);
      await app.stop();
    },

    browser: [
      async ({}, use) => {
        const browser = await launchChromium();
        await use(browser);
        await browser.close();
      },
      { scope: "file" },
    ],

    async page({ browser, task }, use) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 820 }, locale: "ko-KR" });
      const uncaught: Error[] = [];
      page.on("pageerror", (error) => uncaught.push(error));
      await use(page);
      if (task.result?.state === "fail")
        await saveScreenshot(page, `failed-${task.name.replace(/\W+/g, "-")}`);
      await page.close();
      // Soft, because a throw here would leave the other fixtures' processes running.
      expect.soft(uncaught).toEqual([]);
    },
  });
}

export const test = appTest(linuxLaunch());
