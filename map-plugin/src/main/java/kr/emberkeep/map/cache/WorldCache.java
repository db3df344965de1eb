package kr.emberkeep.map.cache;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;

/** One world's sampled map in memory. Every operation holds the cache's own lock. */
public final class WorldCache {
  public static final int MAX_RESPONSE_SAMPLES = 120_000;

  /** What a world's cache holds, at one revision. */
  public record CacheView(
      UUID worldId,
      String worldName,
      String environment,
      long revision,
      long updatedAt,
      int chunkCount,
      int sampleCount,
      MapBounds bounds) {}

  /** What names a world's map at one moment: its world's name and its revision. */
  public record Stamp(String worldName, long revision) {}

  private final UUID worldId;
  private final Map<Long, ChunkSnapshot> chunks = new LinkedHashMap<>();
  private String worldName;
  private String environment;
  private long revision;
  private long updatedAt;

  public WorldCache(UUID worldId, String worldName, String environment) {
    this.worldId = worldId;
    this.worldName = worldName;
    this.environment = environment;
  }

  /** The key of a chunk in the chunk map: x in the high half, z as an unsigned value in the low half. */
  public static long chunkKey(int chunkX, int chunkZ) {
    return ((long) chunkX << 32) ^ Integer.toUnsignedLong(chunkZ);
  }

  public static WorldCache fromSnapshot(WorldCacheSnapshot snapshot) {
    WorldCache cache = new WorldCache(snapshot.worldId(), snapshot.worldName(), snapshot.environment());
    cache.chunks.putAll(snapshot.chunks());
    cache.revision = snapshot.revision();
    cache.updatedAt = snapshot.updatedAt();
    return cache;
  }

  public UUID worldId() {
    return worldId;
  }

  public synchronized long revision() {
    return revision;
  }

  public synchronized void rename(String name, String environment) {
    this.worldName = name;
    this.environment = environment;
  }

  /** Replaces the chunk's earlier samples. */
  public synchronized void put(ChunkSnapshot chunk) {
    chunks.put(chunk.key(), chunk);
    revision++;
    updatedAt = Math.max(System.currentTimeMillis(), chunk.updatedAt());
  }

  public synchronized void clear() {
    chunks.clear();
    revision++;
    updatedAt = System.currentTimeMillis();
  }

  public synchronized WorldCacheSnapshot snapshot() {
    return new WorldCacheSnapshot(worldId, worldName, environment, revision, updatedAt, chunks);
  }

  /** The world's name and the revision, without looking at the samples. */
  public synchronized Stamp stamp() {
    return new Stamp(worldName, revision);
  }

  /** The counts and bounds of the whole map: walks every sample. */
  public synchronized CacheView view() {
    int samples = 0;
    int minX = Integer.MAX_VALUE;
    int maxX = Integer.MIN_VALUE;
    int minZ = Integer.MAX_VALUE;
    int maxZ = Integer.MIN_VALUE;
    for (ChunkSnapshot chunk : chunks.values()) {
      for (MapSample sample : chunk.samples()) {
        samples++;
        minX = Math.min(minX, sample.x());
        maxX = Math.max(maxX, sample.x());
        minZ = Math.min(minZ, sample.z());
        maxZ = Math.max(maxZ, sample.z());
      }
    }
    MapBounds bounds = samples == 0 ? MapBounds.none() : new MapBounds(false, minX, maxX, minZ, maxZ);
    return new CacheView(worldId, worldName, environment, revision, updatedAt, chunks.size(), samples, bounds);
  }

  /** A chunk's samples that a query selected: the chunk's own list when it selected all of them. */
  public record Selected(ChunkSnapshot chunk, List<MapSample> samples) {
    /** True when every sample of the chunk was selected, in the chunk's order. */
    public boolean whole() {
      return samples == chunk.samples();
    }
  }

  /**
   * The samples inside the rectangle (bounds included) whose x and z are multiples of step, at most
   * MAX_RESPONSE_SAMPLES of them.
   */
  public List<MapSample> query(int minX, int maxX, int minZ, int maxZ, int step) {
    List<MapSample> found = new ArrayList<>();
    for (Selected selected : select(minX, maxX, minZ, maxZ, step)) {
      found.addAll(selected.samples());
    }
    return found;
  }

  /**
   * The same samples chunk by chunk. Only the chunks that can hold such a sample are looked up by their key,
   * column by column, unless the rectangle spans more of them than the cache holds: then every chunk is walked
   * once.
   */
  public synchronized List<Selected> select(int minX, int maxX, int minZ, int maxZ, int step) {
    List<Selected> found = new ArrayList<>();
    int count = 0;
    long columns = chunkLineCount(minX, maxX, step);
    long rows = chunkLineCount(minZ, maxZ, step);
    if (columns > 0 && rows > 0 && columns * rows <= chunks.size()) {
      int[] chunkXs = chunkLines(minX, maxX, step, (int) columns);
      int[] chunkZs = chunkLines(minZ, maxZ, step, (int) rows);
      for (int chunkX : chunkXs) {
        for (int chunkZ : chunkZs) {
          ChunkSnapshot chunk = chunks.get(chunkKey(chunkX, chunkZ));
          if (chunk != null) {
            count += collect(chunk, minX, maxX, minZ, maxZ, step, MAX_RESPONSE_SAMPLES - count, found);
            if (count >= MAX_RESPONSE_SAMPLES) {
              return found;
            }
          }
        }
      }
      return found;
    }
    for (ChunkSnapshot chunk : chunks.values()) {
      long west = (long) chunk.chunkX() * 16;
      long north = (long) chunk.chunkZ() * 16;
      if (west + 15 < minX || west > maxX || north + 15 < minZ || north > maxZ) {
        continue;
      }
      count += collect(chunk, minX, maxX, minZ, maxZ, step, MAX_RESPONSE_SAMPLES - count, found);
      if (count >= MAX_RESPONSE_SAMPLES) {
        return found;
      }
    }
    return found;
  }

  /** Adds the chunk's selected samples, if any, but at most `room` of them; answers how many it added. */
  private static int collect(ChunkSnapshot chunk, int minX, int maxX, int minZ, int maxZ, int step, int room,
      List<Selected> found) {
    long west = (long) chunk.chunkX() * 16;
    long north = (long) chunk.chunkZ() * 16;
    // Every sample lies in its chunk: one test for the whole chunk instead of four per sample.
    boolean inside = west >= minX && west + 15 <= maxX && north >= minZ && north + 15 <= maxZ;
    // A step that is a power of two (the usual ones) is tested with a mask; floorMod agrees for negatives.
    int mask = (step & (step - 1)) == 0 ? step - 1 : -1;
    List<MapSample> all = chunk.samples();
    List<MapSample> taken = null;
    int count = 0;
    for (int i = 0; i < all.size(); i++) {
      MapSample sample = all.get(i);
      int x = sample.x();
      int z = sample.z();
      boolean selected = (inside || (x >= minX && x <= maxX && z >= minZ && z <= maxZ))
          && (mask >= 0 ? ((x | z) & mask) == 0 : Math.floorMod(x, step) == 0 && Math.floorMod(z, step) == 0);
      boolean full = selected && count + 1 >= room;
      if (taken == null && (!selected || full)) {
        taken = new ArrayList<>(all.subList(0, i));
      }
      if (selected) {
        count++;
        if (taken != null) {
          taken.add(sample);
        }
        if (full) {
          found.add(new Selected(chunk, taken));
          return count;
        }
      }
    }
    List<MapSample> samples = taken == null ? all : taken;
    if (!samples.isEmpty()) {
      found.add(new Selected(chunk, samples));
    }
    return count;
  }

  /**
   * How many chunk lines (columns or rows) between the block coordinates min and max hold a multiple of step:
   * every line for a step below 16 (sixteen blocks always hold one), else one line per multiple.
   */
  private static long chunkLineCount(int min, int max, int step) {
    if (step < 16) {
      return (long) Math.floorDiv(max, 16) - Math.floorDiv(min, 16) + 1;
    }
    return Math.floorDiv(max, step) - (long) -Math.floorDiv(-min, step) + 1;
  }

  private static int[] chunkLines(int min, int max, int step, int count) {
    int[] lines = new int[count];
    if (step < 16) {
      int first = Math.floorDiv(min, 16);
      for (int i = 0; i < count; i++) {
        lines[i] = first + i;
      }
    } else {
      long first = (long) -Math.floorDiv(-min, step) * step;
      for (int i = 0; i < count; i++) {
        lines[i] = (int) Math.floorDiv(first + (long) i * step, 16);
      }
    }
    return lines;
  }
}
