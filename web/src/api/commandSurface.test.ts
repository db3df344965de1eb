import { expect, test, vi } from "vitest";
// The executable's own tests check this list against its command table.
import surfaceText from "../../../tests/fixtures/command_surface.txt?raw";

const sent = vi.hoisted(() => [] as { command: string; args: object }[]);
vi.mock("../shell/bridge", () => ({
  invoke: async (command: string, args: object = {}) => {
    sent.push({ command, args });
    return null;
  },
}));

type Keys = { required: string[]; optional: string[] };

/** The argument keys of every native command, by name. */
function nativeKeys(): Map<string, Keys> {
  const commands = new Map<string, Keys>();
  for (const line of surfaceText.split("\n")) {
    if (!line || line.startsWith("#")) continue;
    const [, name, ...argumentList] = line.split(" ");
    const keys: Keys = { required: [], optional: [] };
    for (const argument of argumentList) {
      const key = argument.split(":")[0]!;
      (argument.endsWith("?") ? keys.optional : keys.required).push(key);
    }
    commands.set(name!, keys);
  }
  return commands;
}

test("every operation of the command client sends a native command with the keys that it reads", async () => {
  vi.stubGlobal("window", { __EMBERKEEP_SHELL__: { token: "secret" } });
  vi.resetModules();
  const { commandApi } = await import("./commandApi");
  const native = nativeKeys();
  expect(native.size).toBeGreaterThan(60);

  const mismatches: string[] = [];
  for (const [operation, call] of Object.entries(commandApi) as [string, (...args: unknown[]) => unknown][]) {
    sent.length = 0;
    await call(...Array<unknown>(call.length).fill("x"));
    const [{ command, args } = { command: "(nothing)", args: {} }] = sent;
    const keys = native.get(command);
    const given = Object.keys(args);
    if (!keys) {
      mismatches.push(`${operation}: ${command} is no native command`);
      continue;
    }
    const unread = given.filter((key) => !keys.required.includes(key) && !keys.optional.includes(key));
    const missing = keys.required.filter((key) => !given.includes(key));
    if (unread.length || missing.length) {
      mismatches.push(`${operation}: ${command} does not read ${unread} and needs ${missing}`);
    }
  }
  vi.unstubAllGlobals();
  expect(mismatches).toEqual([]);
});
