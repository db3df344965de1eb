package kr.emberkeep.map.cache;

import java.util.List;

/** The samples of one chunk, taken at one time. */
public record ChunkSnapshot(int chunkX, int chunkZ, long updatedAt, List<MapSample> samples) {
  public ChunkSnapshot {
    samples = List.copyOf(samples);
  }

  /** The key of a chunk in a world's map: x in the high half, z as an unsigned value in the low half. */
  public static long key(int chunkX, int chunkZ) {
    return ((long) chunkX << 32) ^ Integer.toUnsignedLong(chunkZ);
  }

  public long key() {
    return key(chunkX, chunkZ);
  }
}
