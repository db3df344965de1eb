import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { commandApi } from "./commandApi";

type Call = (api: typeof commandApi) => Promise<unknown>;

/** Loads the client afresh, because it decides at load time whether it runs inside the shell. */
async function loadClient() {
  vi.resetModules();
  return (await import("./commandApi")).commandApi;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("inside the shell", () => {
  const fetch = vi.fn<(path: string, request: RequestInit) => Promise<Response>>();
  beforeEach(() => {
    fetch.mockReset().mockImplementation(async () => Response.json({ answer: 42 }));
    vi.stubGlobal("fetch", fetch);
    vi.stubGlobal("window", { __EMBERKEEP_SHELL__: { token: "secret" } });
  });

  test.for<[string, Call, object]>([
    ["read_console_log", (api) => api.readConsoleLog("s"), { serverId: "s", maxLines: 800 }],
    ["read_latest_log_text", (api) => api.readLatestLogText("s"), { serverId: "s", maxLines: 160 }],
    ["delete_server", (api) => api.deleteServer("s"), { serverId: "s", deleteFiles: false }],
    ["delete_server", (api) => api.deleteServer("s", true), { serverId: "s", deleteFiles: true }],
    ["open_server_path", (api) => api.openServerPath("s"), { serverId: "s", target: "root" }],
    ["exit_app_completely", (api) => api.exitAppCompletely(), { confirmActiveSchedules: false }],
    ["stop_all_servers_for_update", (api) => api.stopAllServersForUpdate(), { timeoutSeconds: 60 }],
    [
      "save_server_properties",
      (api) => api.saveServerProperties("s", { pvp: "true" }),
      { serverId: "s", payload: { properties: { pvp: "true" } } },
    ],
  ])("%s sends its arguments and passes the result on", async ([command, call, args]) => {
    expect(await call(await loadClient())).toEqual({ answer: 42 });
    const [path, { headers, body }] = fetch.mock.calls[0]!;
    expect([path, JSON.parse(body as string)]).toEqual([`/ipc/${command}`, args]);
    expect(headers).toHaveProperty("X-Emberkeep-Token", "secret");
  });

  test.for<[string, () => Promise<Response>]>([
    ["서버를 찾을 수 없습니다.", async () => Response.json("서버를 찾을 수 없습니다.", { status: 400 })],
    ["명령 실행 중 오류가 발생했습니다.", async () => Response.json("", { status: 400 })],
    [
      "Emberkeep 프로그램이 요청을 처리하지 못했습니다. (HTTP 403)",
      async () => new Response("", { status: 403 }),
    ],
    ["Emberkeep 프로그램에 연결할 수 없습니다.", () => Promise.reject(new TypeError("Failed to fetch"))],
  ])("a failure reads %s", async ([message, answer]) => {
    fetch.mockImplementation(answer);
    await expect((await loadClient()).startServer("s")).rejects.toMatchObject({
      message,
      cause: expect.any(Error),
    });
  });
});

describe("in the browser preview", () => {
  test("an answer takes 120 ms and its sample is built at that moment", async () => {
    const api = await loadClient();
    vi.useFakeTimers({ now: Date.parse("2026-03-01T00:00:00Z") });
    const answers = [api.getOnlinePlayers("s")];
    await vi.advanceTimersByTimeAsync(60_000);
    answers.push(api.getOnlinePlayers("s"));
    await vi.runAllTimersAsync();
    expect((await Promise.all(answers)).map(({ checkedAt }) => checkedAt)).toEqual([
      "2026-03-01T00:00:00.120Z",
      "2026-03-01T00:01:00.120Z",
    ]);
  });

  test("reads answer with samples and changes are refused by name", async () => {
    const api = await loadClient();
    expect(await Promise.all([api.listServers(), api.runningServerCount(), api.selectWorldFolder()])).toEqual(
      [[], 0, null],
    );
    await expect(api.startServer("s")).rejects.toThrow(
      "서버 시작 기능은 Emberkeep 데스크톱 앱에서만 사용할 수 있습니다.",
    );
  });

  test.for([
    ["paper", "26.1.2", 27],
    ["neoforge", "26.1.2", 29],
    ["velocity", "3.4.0", 3],
    ["custom", "1.21.11", 26],
  ] as const)("%s offers its built-in versions", async ([core, latest, count]) => {
    const list = await (await loadClient()).listCoreVersions(core);
    expect([list.latest, list.versions.length]).toEqual([latest, count]);
  });
});
