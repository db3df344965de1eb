import { afterEach, expect, test, vi } from "vitest";
import {
  loadControlCenterState,
  readControlCenterState,
  writeControlCenterState,
} from "./controlCenterState";

const defaults = { schemaVersion: 1, statusFilter: "all" };

afterEach(() => void vi.unstubAllGlobals());

test.for([
  null,
  "{",
  "null",
  '{"schemaVersion":2,"statusFilter":"error","selectedServerId":"s"}',
  '{"schemaVersion":1,"statusFilter":"paused","selectedServerId":"s"}',
  '{"schemaVersion":1,"statusFilter":"all","selectedServerId":7}',
])("%s reads as the defaults", (text) => {
  expect(readControlCenterState(text)).toStrictEqual(defaults);
});

test("the state is stored under its key with the version in front, and read back", () => {
  const stored = new Map<string, string>();
  vi.stubGlobal("localStorage", { getItem: stored.get.bind(stored), setItem: stored.set.bind(stored) });
  writeControlCenterState({ statusFilter: "error", selectedServerId: "s" });
  expect(stored.get("emberkeep:control-center-ui")).toBe(
    '{"schemaVersion":1,"statusFilter":"error","selectedServerId":"s"}',
  );
  expect(loadControlCenterState()).toEqual({
    schemaVersion: 1,
    statusFilter: "error",
    selectedServerId: "s",
  });
});

test("a storage that refuses is no failure", () => {
  vi.stubGlobal("localStorage", null);
  writeControlCenterState({ statusFilter: "error" });
  expect(loadControlCenterState()).toEqual(defaults);
});
