package kr.emberkeep.map.cache;

/** The block rectangle that a world's samples cover. */
public record MapBounds(boolean empty, int minX, int maxX, int minZ, int maxZ) {
  private static final MapBounds NONE = new MapBounds(true, 0, 0, 0, 0);

  public static MapBounds none() {
    return NONE;
  }
}
