package kr.emberkeep.map.cache;

import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.UUID;

/** One world's map as it is written to and read from its cache file. The chunk map keeps its order. */
public record WorldCacheSnapshot(
    UUID worldId, String worldName, String environment, long revision, long updatedAt, Map<Long, ChunkSnapshot> chunks) {
  public WorldCacheSnapshot {
    chunks = Collections.unmodifiableMap(new LinkedHashMap<>(chunks));
  }
}
