package kr.emberkeep.map.cache;

/** The map colour of a block material, chosen by words in its name; the first matching row wins. */
public final class MaterialPalette {
  private record Row(String color, String... words) {}

  private static final Row[] ROWS = {
    new Row("#2b78a6", "WATER", "KELP", "SEAGRASS", "ICE"),
    new Row("#d95b2b", "LAVA", "MAGMA"),
    new Row("#c9bd75", "SAND", "SANDSTONE"),
    new Row("#328e48", "GRASS", "LEAVES", "MOSS", "VINE", "AZALEA"),
    new Row("#dceff4", "SNOW", "POWDER_SNOW", "QUARTZ"),
    new Row("#c5c285", "END_STONE"),
    new Row("#666d68", "STONE", "DEEPSLATE", "ORE", "TUFF", "BASALT"),
    new Row("#745638", "DIRT", "MUD", "ROOTED", "PODZOL"),
    new Row("#84343b", "NETHERRACK", "CRIMSON", "NETHER_WART"),
    new Row("#2e7c78", "WARPED"),
    new Row("#111820", "AIR", "VOID"),
  };
  private static final String OTHER = "#4f7f52";

  private MaterialPalette() {}

  public static String colorFor(String material) {
    for (Row row : ROWS) {
      for (String word : row.words()) {
        if (material.contains(word)) {
          return row.color();
        }
      }
    }
    return OTHER;
  }
}
