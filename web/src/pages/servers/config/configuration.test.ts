import { describe, expect, test } from "vitest";
import type { RuntimeConfig, ServerInstance } from "../../../api/records";
import { fallbackAntiXrayStatus } from "./configurationDefaults";
import {
  defaultState,
  dirtyFlags,
  discarded,
  loadedState,
  withPort,
  withSavedProperties,
  withSavedRuntime,
  type ConfigurationState,
} from "./configurationState";

const server = {
  id: "lobby",
  javaPath: "/opt/jdk/bin/java",
  ramMb: 6144,
  port: 25570,
  core: "paper",
  minecraftVersion: "1.19.4",
} satisfies Partial<ServerInstance>;

const runtimeFile: RuntimeConfig = {
  javaPath: null,
  ramMb: 2048,
  port: 25570,
  encoding: "MS949",
  jarName: "paper.jar",
  nogui: false,
  extraArgs: "-XX:+UseG1GC",
  preTouchMemory: false,
};

const loaded = () =>
  loadedState(server, runtimeFile, { "level-name": "lobby", pvp: "false" }, fallbackAntiXrayStatus(server));
const change = (state: ConfigurationState, edits: Partial<ConfigurationState>) => ({ ...state, ...edits });

describe("defaults", () => {
  test("a server without its own values gets the common defaults", () => {
    const state = defaultState({ ...server, javaPath: "", ramMb: 0, port: 0 });
    expect(state.runtimeEdit).toMatchObject({ javaPath: "java", ramMb: 4096, port: 25565 });
    expect(state.propertiesEdit["server-port"]).toBe("25565");
    expect(dirtyFlags(state).any).toBe(false);
  });

  test.each<[string, string, boolean, string, boolean, string]>([
    ["paper", "1.18.2", true, "legacy", false, "안티 엑스레이 설정을 아직 불러오지 않았습니다."],
    ["purpur", "1.21.4", true, "modern", false, "안티 엑스레이 설정을 아직 불러오지 않았습니다."],
    ["folia", "26.1", true, "modern", true, "안티 엑스레이 설정을 아직 불러오지 않았습니다."],
    ["fabric", "1.18.2", false, "unsupported", false, "Paper, Purpur, Folia 서버에서 사용할 수 있습니다."],
  ])("a %s %s server's fallback status: supported %s, layout %s, mode 3 %s", (core, version, ...expected) => {
    const status = fallbackAntiXrayStatus({ ...server, core, minecraftVersion: version });
    expect([status.supported, status.layout, status.supportsEngineMode3, status.message]).toEqual(expected);
    expect(status).not.toHaveProperty("configPath");
  });

  test("a fallback's message is the given one, and its lists are its own", () => {
    const status = fallbackAntiXrayStatus(server, "읽기 실패: 권한");
    expect(status.message).toBe("읽기 실패: 권한");
    status.config.hiddenBlocks.length = 0;
    expect(fallbackAntiXrayStatus(server).config.hiddenBlocks).toHaveLength(19);
  });
});

describe("loading", () => {
  test("the file's values lie over the defaults, which count as loaded", () => {
    const state = loaded();
    expect(state.runtimeEdit).toEqual(runtimeFile);
    expect(Object.keys(state.propertiesEdit)).toEqual([
      "server-port",
      "motd",
      "gamemode",
      "difficulty",
      "online-mode",
      "white-list",
      "hardcore",
      "pvp",
      "enable-command-block",
      "allow-flight",
      "max-players",
      "view-distance",
      "simulation-distance",
      "allow-nether",
      "spawn-protection",
      "level-name",
    ]);
    expect(state.propertiesEdit).toMatchObject({
      motd: "Emberkeep 서버",
      pvp: "false",
      "server-port": "25570",
    });
    expect(dirtyFlags(state)).toEqual({ runtime: false, properties: false, antiXray: false, any: false });
  });
});

describe("unsaved edits", () => {
  test.each<[string, (state: ConfigurationState) => Partial<ConfigurationState>, object]>([
    ["a port typed in a port field", (s) => withPort(s, "25600"), { runtime: true, properties: true }],
    [
      "the properties entry alone",
      (s) => ({ propertiesEdit: { ...s.propertiesEdit, "server-port": "25600" } }),
      { runtime: false, properties: true },
    ],
    [
      "an added key",
      (s) => ({ propertiesEdit: { ...s.propertiesEdit, "rcon.port": "25575" } }),
      { properties: true },
    ],
    ["the same port typed again", (s) => withPort(s, "25570"), { runtime: false, properties: false }],
    [
      "an anti-xray switch turned on and off again",
      (s) => ({ antiXrayEdit: { ...s.antiXrayEdit, enabled: false } }),
      { antiXray: false, any: false },
    ],
    [
      "hidden blocks reordered",
      (s) => ({
        antiXrayEdit: { ...s.antiXrayEdit, hiddenBlocks: [...s.antiXrayEdit.hiddenBlocks].reverse() },
      }),
      { antiXray: true, any: true },
    ],
  ])("%s", (_, edit, flags) => {
    const state = loaded();
    expect(dirtyFlags(change(state, edit(state)))).toMatchObject(flags);
  });

  test("an emptied port field gives port 0 to both copies", () => {
    const state = loaded();
    const edited = withPort(state, "");
    expect([edited.runtimeEdit?.port, edited.propertiesEdit?.["server-port"]]).toEqual([0, "0"]);
  });

  test("a saved port is the file's too: only the properties' other edits stay unsaved", () => {
    const state = loaded();
    const portOnly = change(state, withPort(state, "25600"));
    const saved = { ...portOnly.runtimeEdit };
    expect(dirtyFlags(change(portOnly, withSavedRuntime(portOnly, saved)))).toMatchObject({ any: false });

    const withMotd = change(portOnly, { propertiesEdit: { ...portOnly.propertiesEdit, motd: "새 서버" } });
    const after = change(withMotd, withSavedRuntime(withMotd, saved));
    expect(dirtyFlags(after)).toMatchObject({ runtime: false, properties: true });
    expect(change(after, discarded(after)).propertiesEdit).toEqual({
      ...state.propertiesEdit,
      "server-port": "25600",
    });
  });

  test("a launch save's port replaces a port typed only in the properties copy", () => {
    const state = loaded();
    const typed = change(state, { propertiesEdit: { ...state.propertiesEdit, "server-port": "25601" } });
    const after = change(typed, withSavedRuntime(typed, { ...typed.runtimeEdit, port: 25600 }));
    expect(after.propertiesEdit["server-port"]).toBe("25600");
    expect(dirtyFlags(after)).toMatchObject({ any: false });
  });

  test.each<[string, number]>([
    ["25713", 25713],
    ["+25714", 25714],
    ["0", 0],
    ["25715 ", 25570],
    ["-1", 25570],
    ["70000", 25570],
    ["abc", 25570],
  ])("a properties save of port %s leaves the launch copy at %i, saved", (value, port) => {
    const state = loaded();
    const typed = change(state, {
      propertiesEdit: { ...state.propertiesEdit, "server-port": value },
      runtimeEdit: { ...state.runtimeEdit, ramMb: 4096 },
    });
    const after = change(typed, withSavedProperties(typed, typed.propertiesEdit));
    expect(after.runtimeEdit).toEqual({ ...runtimeFile, ramMb: 4096, port });
    // The memory edit is still unsaved; the port is not.
    expect(dirtyFlags(after)).toMatchObject({ runtime: true, properties: false });
    expect(change(after, discarded(after)).runtimeEdit).toEqual({ ...runtimeFile, port });
  });

  test("discarding puts every copy back as loaded", () => {
    const state = loaded();
    const edited = change(state, {
      ...withPort(state, "30000"),
      antiXrayEdit: { ...state.antiXrayEdit, enabled: true },
    });
    const reverted = change(edited, discarded(edited));
    expect(dirtyFlags(reverted).any).toBe(false);
    expect(reverted.runtimeEdit.javaPath).toBeNull();
  });
});
