import { describe, expect, test } from "vitest";
import { defaultAntiXrayConfig } from "../../../api/antiXrayDefaults";
import type { AntiXrayConfig } from "../../../api/records";
import {
  antiXrayPreset,
  changeEngineMode,
  detectProtectionLevel,
  ORE_BLOCKS,
  ORE_BLOCKS_WITHOUT_CHEST,
  parseBlockList,
  REPLACEMENT_BLOCKS,
  setCaveAirProtection,
} from "./antiXray";

const strong = (mode3: boolean) => antiXrayPreset("strong", mode3, defaultAntiXrayConfig());
const light = () => antiXrayPreset("light", false, defaultAntiXrayConfig());
const withConfig = (changes: Partial<AntiXrayConfig>) => ({ ...defaultAntiXrayConfig(), ...changes });

test("the block lists hold the ids they are known by", () => {
  expect([ORE_BLOCKS.length, ORE_BLOCKS_WITHOUT_CHEST.length, REPLACEMENT_BLOCKS.length]).toEqual([
    19, 18, 18,
  ]);
  expect(ORE_BLOCKS_WITHOUT_CHEST).toEqual(ORE_BLOCKS.slice(1));
});

describe("presets", () => {
  test.each([
    [true, 3],
    [false, 2],
  ])("strong protection with mode 3 supported %s uses engine mode %i", (mode3, mode) => {
    const config = antiXrayPreset("strong", mode3, withConfig({ maxBlockHeight: 128, lavaObscures: true }));
    expect(config).toEqual({
      enabled: true,
      engineMode: mode,
      maxBlockHeight: 64,
      updateRadius: 2,
      lavaObscures: false,
      usePermission: false,
      protectNether: true,
      hiddenBlocks: ORE_BLOCKS_WITHOUT_CHEST,
      replacementBlocks: REPLACEMENT_BLOCKS,
    });
  });

  test("off clears only the switch, and light then resets every value", () => {
    const custom = { ...strong(true), maxBlockHeight: 96, hiddenBlocks: ["air", "diamond_ore"] };
    const off = antiXrayPreset("off", true, custom);
    expect(off).toEqual({ ...custom, enabled: false });
    expect(antiXrayPreset("light", true, off)).toEqual(light());
  });

  test("a preset's lists are the caller's own", () => {
    const config = strong(false);
    config.hiddenBlocks.push("air");
    config.replacementBlocks.pop();
    expect(strong(false)).toEqual(antiXrayPreset("strong", false, defaultAntiXrayConfig()));
    expect(REPLACEMENT_BLOCKS).toHaveLength(18);
  });
});

test.each<[string, AntiXrayConfig, boolean, string]>([
  ["disabled, whatever else it holds", { ...strong(true), enabled: false }, true, "off"],
  ["the light preset", light(), true, "light"],
  ["the strong preset", strong(true), true, "strong"],
  ["mode 3 where only mode 2 is strong", strong(true), false, "custom"],
  ["mode 2 where mode 3 is strong", strong(false), true, "custom"],
  ["strong with air added", setCaveAirProtection(strong(true), true), true, "custom"],
  [
    "strong with its ids reordered",
    { ...strong(true), hiddenBlocks: [...ORE_BLOCKS_WITHOUT_CHEST].reverse() },
    true,
    "custom",
  ],
  ["light with another height", { ...light(), maxBlockHeight: 128 }, false, "custom"],
])("a config that is %s is detected as level %#", (_, config, mode3, level) => {
  expect(detectProtectionLevel(config, mode3)).toBe(level);
});

describe("engine mode changes", () => {
  test("mode 2 to 1 drops air and the replacements; back to 2 restores them and keeps the hidden ores", () => {
    const start = {
      ...setCaveAirProtection(strong(false), true),
      hiddenBlocks: ["air", "diamond_ore", "gold_ore"],
    };
    const mode1 = changeEngineMode(start, 1);
    expect(mode1).toMatchObject({
      engineMode: 1,
      hiddenBlocks: ["diamond_ore", "gold_ore"],
      replacementBlocks: [],
    });
    expect(changeEngineMode(mode1, 2)).toMatchObject({
      engineMode: 2,
      hiddenBlocks: ["diamond_ore", "gold_ore"],
      replacementBlocks: REPLACEMENT_BLOCKS,
    });
  });

  test.each<[string[], string[], number, string[], string[]]>([
    [["chest", "spawner"], [], 2, [...ORE_BLOCKS_WITHOUT_CHEST], [...REPLACEMENT_BLOCKS]],
    [["ender_chest", "iron_ore", "chest"], ["stone"], 3, ["iron_ore"], ["stone"]],
    [["air", "chest", "iron_ore"], ["tuff"], 2, ["air", "iron_ore"], ["tuff"]],
  ])(
    "hidden %j and replacements %j in mode %i give %j and %j",
    (hidden, replacement, mode, newHidden, newReplacement) => {
      const config = withConfig({
        enabled: true,
        engineMode: 1,
        hiddenBlocks: hidden,
        replacementBlocks: replacement,
      });
      expect(changeEngineMode(config, mode)).toMatchObject({
        engineMode: mode,
        hiddenBlocks: newHidden,
        replacementBlocks: newReplacement,
      });
    },
  );
});

test.each<[number, string[], boolean, string[]]>([
  [2, ["iron_ore", "air", "gold_ore", "air"], true, ["air", "iron_ore", "gold_ore"]],
  [3, ["iron_ore"], true, ["air", "iron_ore"]],
  [2, ["air", "iron_ore"], false, ["iron_ore"]],
  [1, ["air", "iron_ore"], true, ["iron_ore"]],
])("cave protection in mode %i on %j switched %s gives %j", (engineMode, hidden, on, expected) => {
  expect(setCaveAirProtection(withConfig({ engineMode, hiddenBlocks: hidden }), on).hiddenBlocks).toEqual(
    expected,
  );
});

test.each([
  ["Stone, DIRT  stone,,tuff", ["stone", "dirt", "tuff"]],
  ["  \n\t , ", []],
  ["diamond_ore\r\nIRON_ORE\n\ndiamond_ore\n", ["diamond_ore", "iron_ore"]],
])("the text %j is the block list %j", (text, ids) => {
  expect(parseBlockList(text)).toEqual(ids);
});
