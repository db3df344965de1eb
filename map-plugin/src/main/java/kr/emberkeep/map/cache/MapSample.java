package kr.emberkeep.map.cache;

/** The top block of one column: block x and z, its height, its map colour and its material name. */
public record MapSample(int x, int z, int y, String color, String type) {}
