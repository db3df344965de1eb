package kr.emberkeep.map.cache;

import java.util.List;

/** The samples of one chunk, taken at one time. */
public record ChunkSnapshot(int chunkX, int chunkZ, long updatedAt, List<MapSample> samples) {
  public ChunkSnapshot {
    samples = List.copyOf(samples);
  }

  /** This chunk's key in a world's chunk map. */
  public long key() {
    return WorldCache.chunkKey(chunkX, chunkZ);
  }
}
