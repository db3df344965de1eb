import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import {
  applyBackground,
  BACKGROUND_CHANGE_EVENT,
  BACKGROUND_KEY,
  backgroundFileProblem,
  DEFAULT_BACKGROUND,
  loadBackgroundPreferences,
  normalizeBackground,
  OLD_BACKGROUND_KEY,
  saveBackgroundPreferences,
  type BackgroundPreferences,
} from "./background";

class MemoryStorage {
  items = new Map<string, string>();
  getItem = (key: string) => this.items.get(key) ?? null;
  setItem = (key: string, value: string) => void this.items.set(key, value);
}

let storage: MemoryStorage;
let events: EventTarget;
let properties: Map<string, string>;
let dataset: Record<string, string>;
let liveUrls: Set<string>;

beforeEach(() => {
  storage = new MemoryStorage();
  events = new EventTarget();
  properties = new Map();
  dataset = {};
  liveUrls = new Set();
  let next = 0;
  vi.stubGlobal("localStorage", storage);
  vi.stubGlobal("window", events);
  vi.stubGlobal("document", {
    documentElement: {
      style: { setProperty: (name: string, value: string) => properties.set(name, value) },
      dataset,
    },
  });
  vi.spyOn(URL, "createObjectURL").mockImplementation(() => {
    const url = `blob:test/${++next}`;
    liveUrls.add(url);
    return url;
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => void liveUrls.delete(url));
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const record = (change: Partial<BackgroundPreferences>): BackgroundPreferences => ({
  ...DEFAULT_BACKGROUND,
  ...change,
});

describe("normalizeBackground", () => {
  test.for<[string, object, Partial<BackgroundPreferences>]>([
    ["empty", {}, DEFAULT_BACKGROUND],
    ["a known preset", { preset: "ember" }, { preset: "ember" }],
    ["custom", { preset: "custom" }, { preset: "custom" }],
    ["an unknown preset", { preset: "aurora" }, { preset: "graphite" }],
    ["a preset that is no text", { preset: 3 }, { preset: "graphite" }],
    ["too dark", { dim: 2 }, { dim: 0.92 }],
    ["too light", { dim: 0.1 }, { dim: 0.35 }],
    ["numbers in text", { dim: "0.5", blur: "4" }, { dim: 0.5, blur: 4 }],
    [
      "not numbers",
      { dim: "dark", blur: null, panelOpacity: {} },
      { dim: 0.46, blur: 0, panelOpacity: 0.14 },
    ],
    ["infinite blur", { blur: Infinity }, { blur: 0 }],
    ["blur out of range", { blur: 40, panelOpacity: 0.01 }, { blur: 16, panelOpacity: 0.08 }],
    ["panels too opaque", { panelOpacity: 0.9 }, { panelOpacity: 0.65 }],
    ["an old schema", { schemaVersion: 1 }, { schemaVersion: 2 }],
  ])("%s", ([, stored, expected]) => {
    expect(normalizeBackground(stored)).toEqual({ ...DEFAULT_BACKGROUND, ...expected });
  });
});

describe("loadBackgroundPreferences", () => {
  test("nothing stored gives the defaults and writes nothing", () => {
    expect(loadBackgroundPreferences()).toEqual(DEFAULT_BACKGROUND);
    expect(storage.items.size).toBe(0);
  });

  test.for<[string, object]>([
    ["old values", { preset: "forest", dim: 0.8, panelOpacity: 0.48 }],
    ["neither value", { preset: "forest" }],
  ])("an older record with %s is migrated and the old key kept", ([, old]) => {
    storage.setItem(OLD_BACKGROUND_KEY, JSON.stringify(old));
    const expected = { schemaVersion: 2, preset: "forest", dim: 0.46, blur: 0, panelOpacity: 0.14 };
    expect(loadBackgroundPreferences()).toEqual(expected);
    expect(JSON.parse(storage.getItem(BACKGROUND_KEY)!)).toEqual(expected);
    expect(storage.getItem(OLD_BACKGROUND_KEY)).toBe(JSON.stringify(old));
  });

  test("an older record keeps a lighter veil and scales its panels", () => {
    storage.setItem(OLD_BACKGROUND_KEY, JSON.stringify({ dim: 0.4, panelOpacity: 0.96 }));
    expect(loadBackgroundPreferences()).toMatchObject({ dim: 0.4, panelOpacity: 0.28 });
  });

  test("a current record of another schema is normalised and written back", () => {
    storage.setItem(BACKGROUND_KEY, JSON.stringify({ schemaVersion: 1, dim: 2, preset: "aurora" }));
    storage.setItem(OLD_BACKGROUND_KEY, JSON.stringify({ preset: "ember" }));
    const expected = { ...DEFAULT_BACKGROUND, dim: 0.92 };
    expect(loadBackgroundPreferences()).toEqual(expected);
    expect(JSON.parse(storage.getItem(BACKGROUND_KEY)!)).toEqual(expected);
  });

  test.for(["{broken", "[1,2]", '"graphite"', "null"])("a foreign value %s counts as absent", (text) => {
    storage.setItem(BACKGROUND_KEY, text);
    storage.setItem(OLD_BACKGROUND_KEY, text);
    expect(loadBackgroundPreferences()).toEqual(DEFAULT_BACKGROUND);
  });

  test("saving writes the normalised record and announces it", () => {
    const seen: unknown[] = [];
    events.addEventListener(BACKGROUND_CHANGE_EVENT, (event) => seen.push((event as CustomEvent).detail));
    saveBackgroundPreferences(record({ preset: "steel", blur: 99 }));
    const expected = record({ preset: "steel", blur: 16 });
    expect(seen).toEqual([expected]);
    expect(loadBackgroundPreferences()).toEqual(expected);
  });
});

describe("backgroundFileProblem", () => {
  test.for<[string, number, string | null]>([
    ["image/png", 26_214_400, null],
    ["image/webp", 1, null],
    ["image/jpeg", 26_214_401, "배경 이미지는 25MB 이하 파일을 선택해 주세요."],
    ["text/plain", 10, "이미지 파일만 배경으로 사용할 수 있습니다."],
    ["", 10, "이미지 파일만 배경으로 사용할 수 있습니다."],
  ])("%s of %d bytes", ([type, size, expected]) => {
    expect(backgroundFileProblem({ type, size })).toBe(expected);
  });
});

describe("applyBackground", () => {
  test("sets the properties of the record", async () => {
    await applyBackground(record({ preset: "ember", dim: 0.5, blur: 6, panelOpacity: 0.3 }));
    expect(Object.fromEntries(properties)).toEqual({
      "--app-preset-background": "linear-gradient(135deg, #17100d, #512724 48%, #123225)",
      "--app-background-dim": "0.50",
      "--app-background-blur": "6px",
      "--app-panel-opacity": "0.30",
      "--app-sidebar-opacity": "0.30",
      "--app-inset-opacity": "0.22",
      "--app-wallpaper": "none",
    });
    expect(dataset.backgroundPreset).toBe("ember");
  });

  test("a custom image goes over the first preset; an unreadable one leaves no wallpaper", async () => {
    await applyBackground(record({ preset: "custom" }), async () => new Blob(["png"], { type: "image/png" }));
    expect(properties.get("--app-preset-background")).toContain("#07100d");
    expect(properties.get("--app-wallpaper")).toMatch(/^url\("blob:test\/\d+"\)$/);
    await applyBackground(record({ preset: "custom" }), async () => Promise.reject(new Error("gone")));
    expect(properties.get("--app-wallpaper")).toBe("none");
    expect(liveUrls.size).toBe(0);
  });

  test("overlapping calls leave the latest wallpaper and one live object address", async () => {
    const reads: ((image: Blob) => void)[] = [];
    const slowRead = () => new Promise<Blob | null>((resolve) => reads.push(resolve));
    const first = applyBackground(record({ preset: "custom", dim: 0.4 }), slowRead);
    const second = applyBackground(record({ preset: "custom", dim: 0.6 }), slowRead);
    reads[1]!(new Blob(["b"]));
    await second;
    reads[0]!(new Blob(["a"]));
    await first;
    expect(liveUrls.size).toBe(1);
    expect(properties.get("--app-wallpaper")).toBe(`url("${[...liveUrls][0]}")`);
    expect(properties.get("--app-background-dim")).toBe("0.60");
  });
});
