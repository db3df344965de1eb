package org.bukkit;

/** Block materials. The map plugin reads only their names, so a handful stands in for the full list. */
public enum Material {
  AIR,
  VOID_AIR,
  GRASS_BLOCK,
  TALL_SEAGRASS,
  WATER,
  LAVA,
  SAND,
  SANDSTONE,
  OAK_LEAVES,
  MOSSY_COBBLESTONE,
  SNOW_BLOCK,
  NETHER_QUARTZ_ORE,
  END_STONE,
  END_STONE_BRICKS,
  STONE,
  DEEPSLATE,
  DIRT,
  PODZOL,
  NETHERRACK,
  WARPED_NYLIUM,
  OAK_STAIRS,
  OAK_PLANKS
}
