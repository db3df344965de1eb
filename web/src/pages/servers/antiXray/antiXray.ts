import { ORE_BLOCKS } from "../../../api/antiXrayDefaults";
import type { AntiXrayConfig } from "../../../api/records";

export { ORE_BLOCKS };

/** The ores without the chest: the blocks that engine modes 2 and 3 hide. */
export const ORE_BLOCKS_WITHOUT_CHEST: readonly string[] = ORE_BLOCKS.filter((id) => id !== "chest");

/** The blocks that engine modes 2 and 3 show in place of hidden ones. */
// prettier-ignore
export const REPLACEMENT_BLOCKS: readonly string[] = [
  "chest", "amethyst_block", "andesite", "budding_amethyst", "calcite", "coal_ore", "deepslate_coal_ore",
  "deepslate", "diorite", "dirt", "emerald_ore", "deepslate_emerald_ore", "granite", "gravel", "oak_planks",
  "smooth_basalt", "stone", "tuff",
];

/** Containers, which engine modes 2 and 3 refuse among the hidden blocks. */
export const CONTAINER_BLOCKS: readonly string[] = ["chest", "ender_chest", "spawner"];

export type ProtectionLevel = "off" | "light" | "strong";
export type DetectedLevel = ProtectionLevel | "custom";

/** The settings that `level` stands for, built on `base`. "off" only switches anti-xray off. */
export function antiXrayPreset(
  level: ProtectionLevel,
  supportsEngineMode3: boolean,
  base: AntiXrayConfig,
): AntiXrayConfig {
  if (level === "off") return { ...base, enabled: false };
  const strong = level === "strong";
  return {
    ...base,
    enabled: true,
    engineMode: strong ? (supportsEngineMode3 ? 3 : 2) : 1,
    maxBlockHeight: 64,
    updateRadius: 2,
    lavaObscures: false,
    usePermission: false,
    protectNether: true,
    hiddenBlocks: [...(strong ? ORE_BLOCKS_WITHOUT_CHEST : ORE_BLOCKS)],
    replacementBlocks: strong ? [...REPLACEMENT_BLOCKS] : [],
  };
}

/** The level whose preset `config` is exactly, field by field and list order included. */
export function detectProtectionLevel(config: AntiXrayConfig, supportsEngineMode3: boolean): DetectedLevel {
  if (!config.enabled) return "off";
  const text = JSON.stringify(config);
  for (const level of ["light", "strong"] as const) {
    if (JSON.stringify(antiXrayPreset(level, supportsEngineMode3, config)) === text) return level;
  }
  return "custom";
}

/** Switches the engine mode, leaving lists that the new mode accepts. */
export function changeEngineMode(config: AntiXrayConfig, engineMode: number): AntiXrayConfig {
  if (engineMode === 1) {
    return {
      ...config,
      engineMode,
      hiddenBlocks: config.hiddenBlocks.filter((id) => id !== "air"),
      replacementBlocks: [],
    };
  }
  const hidden = config.hiddenBlocks.filter((id) => !CONTAINER_BLOCKS.includes(id));
  return {
    ...config,
    engineMode,
    hiddenBlocks: hidden.length > 0 ? hidden : [...ORE_BLOCKS_WITHOUT_CHEST],
    replacementBlocks:
      config.replacementBlocks.length > 0 ? [...config.replacementBlocks] : [...REPLACEMENT_BLOCKS],
  };
}

/** Whether ores open to caves are hidden too: "air" leads the hidden list. */
export function hasCaveAirProtection(config: AntiXrayConfig): boolean {
  return config.hiddenBlocks.includes("air");
}

/** Puts "air" at the front of the hidden list, or takes it out. Engine mode 1 never gets it. */
export function setCaveAirProtection(config: AntiXrayConfig, on: boolean): AntiXrayConfig {
  const rest = config.hiddenBlocks.filter((id) => id !== "air");
  return { ...config, hiddenBlocks: on && config.engineMode >= 2 ? ["air", ...rest] : rest };
}

/** Block ids from a text: split on white space and commas, lower-cased, each id once at its first place. */
export function parseBlockList(text: string): string[] {
  const ids = text
    .split(/[\s,]+/)
    .map((piece) => piece.trim().toLowerCase())
    .filter((piece) => piece !== "");
  return [...new Set(ids)];
}

/** A block list as the text areas show it: one id a line. */
export function blockListText(ids: readonly string[]): string {
  return ids.join("\n");
}
