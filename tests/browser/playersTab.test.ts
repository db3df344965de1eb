import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import { test, type App } from "./harness";
import { button, saveTabScreenshot, ServersPage } from "./harness/serversPage";

const POLL_MS = 3000;
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Counts the page's requests for `command` from now on. */
function countRequests(page: Page, command: string) {
  const counter = { count: 0 };
  page.on("request", (request) => request.url().endsWith(`/ipc/${command}`) && counter.count++);
  return counter;
}

/** A stopped Paper 1.19.4 server with one operator, which the page then shows running. */
async function openRunningServer(page: Page, app: App) {
  const server = await app.registerServer({ id: "lobby", name: "로비" });
  const operator = { uuid: "0f0e0d0c-0b0a-4908-8706-050403020100", name: "Steve", level: 4 };
  await writeFile(join(server.path, "ops.json"), JSON.stringify([operator]));
  await writeFile(join(server.path, "server.properties"), "max-players=20\n");
  await app.invoke("start_server", { serverId: "lobby" });
  const servers = await ServersPage.open(page, app);
  await servers.card("로비").getByText("실행 중").waitFor();
  await servers.openTab("플레이어");
  return servers;
}

const online = (page: Page) => page.getByRole("region", { name: "현재 접속 중" });
const playerCard = (page: Page, name: string) =>
  online(page)
    .getByRole("listitem")
    .filter({ has: page.getByTitle(name, { exact: true }) });
const say = (app: App, commandLine: string) => app.invoke("send_command", { serverId: "lobby", commandLine });

test("a player who joins shows up with the count, and goes when they leave", async ({ app, page }) => {
  await openRunningServer(page, app);
  await page.getByRole("region", { name: "OP" }).getByText("Steve").waitFor();
  await online(page).getByText("0 / 20명", { exact: true }).waitFor();

  await say(app, "fake join Alex");
  await playerCard(page, "Alex").waitFor();
  await online(page).getByText("1 / 20명", { exact: true }).waitFor();
  await saveTabScreenshot(page, "players");

  await say(app, "fake leave Alex");
  await online(page).getByText("현재 접속 중인 플레이어가 없습니다.").waitFor();
  expect(await playerCard(page, "Alex").count()).toBe(0);
});

test("a poll waits for the load still out, a late answer does not replace a newer one, and stopping ends the poll", async ({
  app,
  page,
}) => {
  await openRunningServer(page, app);
  await say(app, "fake join Alex");
  await playerCard(page, "Alex").waitFor();

  // The next answer is fetched at once, while Alex is online, and handed over only when released.
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  let held = false;
  const heldAnswered = new Promise<void>((resolve) => {
    void page.route("**/ipc/get_online_players", async (route) => {
      if (held) return route.continue();
      held = true;
      const response = await route.fetch();
      await released;
      await route.fulfill({ response });
      resolve();
    });
  });
  const requests = countRequests(page, "get_online_players");
  await expect.poll(() => requests.count, { timeout: 2 * POLL_MS }).toBe(1);
  await sleep(2.5 * POLL_MS);
  expect(requests.count).toBe(1);

  await say(app, "fake leave Alex");
  await button(online(page), "새로고침").click();
  await online(page).getByText("현재 접속 중인 플레이어가 없습니다.").waitFor();
  release();
  await heldAnswered;
  await sleep(500);
  expect(await playerCard(page, "Alex").count()).toBe(0);
  await online(page).getByText("0 / 20명", { exact: true }).waitFor();

  await app.invoke("stop_server", { serverId: "lobby" });
  await new ServersPage(page).card("로비").getByText("꺼짐").waitFor();
  await sleep(500);
  const afterStop = requests.count;
  await sleep(2.5 * POLL_MS);
  expect(requests.count).toBe(afterStop);
});
