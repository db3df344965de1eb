import type { AntiXrayConfig } from "./records";

/** The ores that anti-xray hides by default, and the chest, in the order Paper's own defaults list them. */
// prettier-ignore
export const ORE_BLOCKS: readonly string[] = [
  "chest", "coal_ore", "deepslate_coal_ore", "copper_ore", "deepslate_copper_ore", "raw_copper_block",
  "diamond_ore", "deepslate_diamond_ore", "emerald_ore", "deepslate_emerald_ore", "gold_ore",
  "deepslate_gold_ore", "iron_ore", "deepslate_iron_ore", "raw_iron_block", "lapis_ore", "deepslate_lapis_ore",
  "redstone_ore", "deepslate_redstone_ore",
];

/** The anti-xray settings of a server that has none of its own. Copy it before changing it. */
export const DEFAULT_ANTI_XRAY_CONFIG: Readonly<AntiXrayConfig> = {
  enabled: false,
  engineMode: 1,
  maxBlockHeight: 64,
  updateRadius: 2,
  lavaObscures: false,
  usePermission: false,
  protectNether: true,
  hiddenBlocks: ORE_BLOCKS as string[],
  replacementBlocks: [],
};

/** A fresh copy of the defaults, whose lists belong to the caller. */
export function defaultAntiXrayConfig(): AntiXrayConfig {
  return structuredClone(DEFAULT_ANTI_XRAY_CONFIG) as AntiXrayConfig;
}
