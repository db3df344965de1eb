import { createServer } from "node:net";
import { join } from "node:path";
import type { Page, Response } from "playwright-core";
import { expect } from "vitest";
import { test } from "./harness";
import { mapPluginClassPath, mapPluginJar } from "./harness/buildFolder";
import { LineProcess } from "./harness/lineProcess";

const TOKEN = "browser-test-token-0123456789abcdefghij";
const WORLD = "6f1c2a8e-3b4d-4c5e-8f90-a1b2c3d4e5f6";

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      probe.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

/** The built plugin on the fake server with these config.yml lines; ended when the test ends. */
async function startPlugin(folder: string, config: string[]): Promise<LineProcess> {
  const plugin = new LineProcess("java", [
    "-cp",
    mapPluginClassPath,
    "kr.emberkeep.map.fakeserver.MapPageFixture",
    mapPluginJar,
    join(folder, "plugins"),
    config.join("|"),
  ]);
  expect(await plugin.readLine()).toBe("ready");
  return plugin;
}

/** The colour of the canvas pixel at a CSS point, as "#rrggbb". */
async function pixel(page: Page, x: number, y: number): Promise<string> {
  return page.evaluate(
    ({ px, py }) => {
      const canvas = document.getElementById("map") as HTMLCanvasElement;
      const ratio = canvas.width / canvas.getBoundingClientRect().width;
      const [r = 0, g = 0, b = 0] = canvas
        .getContext("2d")!
        .getImageData(Math.floor(px * ratio), Math.floor(py * ratio), 1, 1).data;
      return "#" + [r, g, b].map((part) => part.toString(16).padStart(2, "0")).join("");
    },
    { px: x, py: y },
  );
}

/** The canvas point of a world block at the start camera (spawn 0, 0) and scale 0.5, a little inside its square. */
async function startPoint(page: Page, x: number, z: number): Promise<[number, number]> {
  const box = await page.evaluate(() => document.getElementById("map")!.getBoundingClientRect().toJSON());
  return [box.width / 2 + x * 0.5 + 2, box.height / 2 + z * 0.5 + 2];
}

function viewports(page: Page): Response[] {
  const seen: Response[] = [];
  page.on("response", (response) => {
    if (response.url().includes("/api/viewport?")) seen.push(response);
  });
  return seen;
}

const stepOf = (response: Response) => new URL(response.url()).searchParams.get("step");

test("samples are drawn in their colours, zoom picks the step and a repeated view is revalidated", async ({
  page,
  temporaryFolder,
}) => {
  const port = await freePort();
  const plugin = await startPlugin(temporaryFolder, [`web-port: ${port}`]);
  try {
    const seen = viewports(page);
    await page.goto(`http://127.0.0.1:${port}/`);
    await expect.poll(() => seen.filter((r) => r.status() === 200).length).toBe(1);
    const first = seen[0]!;
    expect(first.url()).toContain(`world=${WORLD}&minX=`);
    const payload: { samples: { x: number; z: number; color: string; type: string }[] } = await first.json();
    // One sample of each surface, away from the spawn's ring.
    const probes = ["SAND", "WATER", "GRASS_BLOCK"].map((type) => {
      const found = payload.samples.find((s) => s.type === type && Math.hypot(s.x, s.z) > 24);
      expect(found, type).toBeDefined();
      return found!;
    });
    expect(new Set(probes.map((probe) => probe.color)).size).toBe(3);
    for (const probe of probes) {
      const [px, py] = await startPoint(page, probe.x, probe.z);
      expect(await pixel(page, px, py)).toBe(probe.color.toLowerCase());
    }

    await page.getByRole("button", { name: "-", exact: true }).click();
    await expect.poll(() => seen.length).toBe(2);
    await page.getByRole("button", { name: "+", exact: true }).click();
    await expect.poll(() => seen.length).toBe(3);
    const again = seen[2]!;
    expect(again.url()).toBe(first.url());
    expect(again.status()).toBe(304);
    const water = probes[1]!;
    const [px, py] = await startPoint(page, water.x, water.z);
    expect(await pixel(page, px, py)).toBe(water.color.toLowerCase());

    for (let i = 0; i < 16; i++) await page.getByRole("button", { name: "-", exact: true }).click();
    await expect.poll(() => seen.map(stepOf)).toContain("256");
    for (let i = 0; i < 19; i++) await page.getByRole("button", { name: "+", exact: true }).click();
    await expect.poll(() => stepOf(seen[seen.length - 1]!)).toBe("4");
    await expect.poll(() => page.locator("#readout").textContent()).toContain("배율 98%");
  } finally {
    await plugin.stop();
  }
});

test("player names are text, and following ends when the player leaves", async ({
  page,
  temporaryFolder,
}) => {
  const port = await freePort();
  const plugin = await startPlugin(temporaryFolder, [`web-port: ${port}`]);
  try {
    const name = "<img src=x onerror=alert(1)>";
    plugin.writeLine(`join ${name} 40 -20`);
    await page.goto(`http://127.0.0.1:${port}/`);
    const players = page.getByLabel("이동할 플레이어");
    await expect
      .poll(() => players.locator("option").allTextContents())
      .toEqual(["플레이어를 선택하세요", `${name} · world`]);
    expect(await page.locator("img").count()).toBe(0);

    await players.selectOption({ label: `${name} · world` });
    await expect
      .poll(() => page.locator("#playerDetail").textContent())
      .toBe(`${name} · world · X 40, Y 64, Z -20`);
    await page.getByRole("button", { name: "따라가기" }).click();
    await page.getByRole("button", { name: "따라가는 중" }).waitFor();
    await expect.poll(() => page.locator("#readout").textContent()).toBe("X 40 · Z -20 · 배율 50%");

    plugin.writeLine(`quit ${name}`);
    await page.getByRole("button", { name: "따라가기" }).waitFor();
    expect(await players.inputValue()).toBe("");
    expect(await page.locator("#playerDetail").textContent()).toBe(
      "플레이어를 직접 선택하면 위치 이동과 따라가기를 사용할 수 있습니다.",
    );
  } finally {
    await plugin.stop();
  }
});

test("a remote viewer is asked for the token, which is kept for the session and sent", async ({
  page,
  temporaryFolder,
}) => {
  const port = await freePort();
  // Another loopback address is not one of this machine's loopback names, so the page counts as remote.
  const plugin = await startPlugin(temporaryFolder, [
    `web-port: ${port}`,
    "public-access: true",
    "bind-address: 127.0.0.2",
    `access-token: ${TOKEN}`,
  ]);
  try {
    plugin.writeLine("join Steve 1 1");
    await page.goto(`http://127.0.0.2:${port}/`);
    await page.getByRole("heading", { name: "외부 접근 인증" }).waitFor();
    await expect.poll(() => page.locator("#notice").textContent()).toBe("외부 접근 토큰이 필요합니다.");

    const authorized = page.waitForResponse(
      (response) =>
        response.url().endsWith("/api/state") &&
        response.request().headers()["authorization"] === `Bearer ${TOKEN}` &&
        response.status() === 200,
    );
    await page.getByLabel("접근 토큰").fill(`  ${TOKEN} `);
    await page.getByRole("button", { name: "이 세션에서 사용" }).click();
    await authorized;
    expect(await page.evaluate(() => sessionStorage.getItem("emberkeepMapToken"))).toBe(TOKEN);
    await page.getByRole("heading", { name: "외부 접근 인증" }).waitFor({ state: "hidden" });
    await expect
      .poll(() => page.getByLabel("이동할 플레이어").locator("option").allTextContents())
      .toEqual(["플레이어를 선택하세요", "Steve · 좌표 비공개"]);
  } finally {
    await plugin.stop();
  }
});

test("a state answer that comes after a newer one is dropped", async ({ page, temporaryFolder }) => {
  const port = await freePort();
  const plugin = await startPlugin(temporaryFolder, [`web-port: ${port}`]);
  try {
    plugin.writeLine("join Steve 1 1");
    await new Promise((resolve) => setTimeout(resolve, 300));
    // The first poll is held back, the second goes through, every later one waits until the check is done.
    let count = 0;
    let releaseFirst: () => void = () => {};
    const firstHeld = new Promise<void>((resolve) => (releaseFirst = resolve));
    let releaseRest: () => void = () => {};
    const restHeld = new Promise<void>((resolve) => (releaseRest = resolve));
    let firstAnswered: () => void = () => {};
    const firstDone = new Promise<void>((resolve) => (firstAnswered = resolve));
    await page.route("**/api/state", async (route) => {
      const number = ++count;
      if (number === 1) {
        await firstHeld;
        const stale = await (await route.fetch()).json();
        stale.players = [];
        stale.online = 0;
        stale.maxPlayers = 99;
        await route.fulfill({ json: stale });
        firstAnswered();
      } else if (number === 2) {
        await route.continue();
      } else {
        await restHeld;
        await route.continue().catch(() => {});
      }
    });
    await page.goto(`http://127.0.0.1:${port}/`);
    const summary = page.locator("#summary");
    await expect.poll(() => summary.textContent()).toBe("온라인 1/20 · 대기 청크 0");
    releaseFirst();
    await firstDone;
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(await summary.textContent()).toBe("온라인 1/20 · 대기 청크 0");
    expect(await page.getByLabel("이동할 플레이어").locator("option").allTextContents()).toEqual([
      "플레이어를 선택하세요",
      "Steve · world",
    ]);
    releaseRest();
    await page.unrouteAll({ behavior: "ignoreErrors" });
  } finally {
    await plugin.stop();
  }
});
