import { once } from "node:events";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import type { Page } from "playwright-core";
import { expect, onTestFinished } from "vitest";
import { goTo, openApp, saveScreenshot, test } from "./harness";

/** Collects the paths that the page requests, without their content hashes. */
function recordRequests(page: Page): Set<string> {
  const paths = new Set<string>();
  page.on("request", (request) =>
    paths.add(new URL(request.url()).pathname.replace(/-[\w-]{8}\.(js|css)$/, ".$1")),
  );
  return paths;
}

const firstScreenFiles = ["/", "/assets/index.css", "/assets/index.js", "/emberkeep-logo.png"];

test("the first screen loads only what it needs and reports nothing", async ({ app, page }) => {
  const requested = recordRequests(page);
  const complaints: string[] = [];
  page.on("console", (message) => complaints.push(message.text()));
  const refused: string[] = [];
  page.on("response", (response) => {
    if (!response.ok()) refused.push(new URL(response.url()).pathname);
  });
  await Promise.all([page.waitForResponse("**/shell/app/version"), openApp(page, app)]);
  await page.getByText("최근 사용한 서버가 없습니다.").waitFor();
  await saveScreenshot(page, "first-screen");

  // The first update check follows 1.5 seconds after start, whenever that is on a loaded machine.
  for (const path of ["/assets/updater.js", "/shell/updater/check"]) requested.delete(path);
  expect(requested).toEqual(
    new Set([
      ...firstScreenFiles,
      ...["/assets/appInfo.js", "/shell/app/version", "/assets/window.js", "/shell/window/hold-close"],
      // What the notices of the application's events say depends on whether there is a window and a tray.
      "/shell/app/facts",
      ...["/events", "/ipc/list_servers", "/ipc/get_storage_status", "/ipc/list_schedules"],
      "/ipc/get_app_update_environment",
    ]),
  );
  expect(refused).toEqual([]);
  expect(complaints).toEqual([]);
  expect(await page.getByRole("button", { name: "닫기" }).count()).toBe(0);
  expect(await page.locator("html").getAttribute("lang")).toBe("ko");
});

test("the secret leaves the address, survives a reload and gives way to a newer one", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "survival" });
  await page.goto(`${app.origin}/#token=of-an-earlier-run`);
  // The banner says so; the dashboard's storage row repeats it as its reason.
  await page.getByRole("status").getByText("접속 정보가 만료되었습니다").waitFor();

  await openApp(page, app);
  expect(page.url()).toBe(`${app.origin}/`);
  await page.reload();
  await page.getByRole("heading", { name: "survival" }).waitFor();
});

test("without a secret the page is a preview that leaves the native side alone", async ({ app, page }) => {
  const requested = recordRequests(page);
  await page.setViewportSize({ width: 320, height: 640 });
  await page.goto(app.origin);
  await saveScreenshot(page, "narrow-preview");
  expect(await page.getByRole("main").evaluate((main) => main.scrollWidth - main.clientWidth)).toBe(0);

  await page.getByRole("button", { name: "첫 서버 만들기" }).click();
  await page.getByText("브라우저 미리보기 기본값").waitFor();
  const marked = page.getByRole("navigation").locator("[aria-current=page]");
  expect(await marked.textContent()).toBe("서버");

  await goTo(page, "설정");
  await page.getByRole("heading", { name: "설정" }).waitFor();
  expect(requested).toEqual(new Set(firstScreenFiles));
});

test("the security policy lets the page frame another loopback port but not call it", async ({
  app,
  page,
}) => {
  const received: unknown[] = [];
  const neighbour = createServer((request, response) => {
    received.push(request.url);
    response.writeHead(200, { "Access-Control-Allow-Origin": "*", "Content-Type": "text/html" }).end("map");
  });
  onTestFinished(() => void neighbour.close());
  await once(neighbour.listen(0, "127.0.0.1"), "listening");
  const origin = `http://127.0.0.1:${(neighbour.address() as AddressInfo).port}`;
  await openApp(page, app);

  await expect(page.evaluate((url) => fetch(url), `${origin}/api/state`)).rejects.toThrow("Failed to fetch");
  await expect(page.addScriptTag({ url: `${origin}/script.js` })).rejects.toThrow();
  await page.evaluate(
    (src) => document.body.append(Object.assign(document.createElement("iframe"), { src })),
    `${origin}/map`,
  );
  await expect.poll(() => received).toEqual(["/map"]);
});
