package kr.emberkeep.map.cache;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.UUID;
import java.util.stream.IntStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class WorldCacheTest {
  static final UUID WORLD = UUID.fromString("11111111-2222-3333-4444-555555555555");

  /** A chunk sampled every `step` blocks, all stone at y 60. */
  static ChunkSnapshot chunk(int chunkX, int chunkZ, int step) {
    List<MapSample> samples = new ArrayList<>();
    for (int dx = 0; dx < 16; dx += step) {
      for (int dz = 0; dz < 16; dz += step) {
        samples.add(new MapSample(chunkX * 16 + dx, chunkZ * 16 + dz, 60, "#666d68", "STONE"));
      }
    }
    return new ChunkSnapshot(chunkX, chunkZ, 1, samples);
  }

  @ParameterizedTest
  @CsvSource(
      delimiter = '|',
      textBlock = """
          GRASS_BLOCK        | #328e48
          TALL_SEAGRASS      | #2b78a6
          BLUE_ICE           | #2b78a6
          MAGMA_BLOCK        | #d95b2b
          SANDSTONE          | #c9bd75
          MOSSY_COBBLESTONE  | #328e48
          AZALEA_LEAVES      | #328e48
          POWDER_SNOW        | #dceff4
          NETHER_QUARTZ_ORE  | #dceff4
          END_STONE_BRICKS   | #c5c285
          DEEPSLATE          | #666d68
          IRON_ORE           | #666d68
          ROOTED_DIRT        | #745638
          PODZOL             | #745638
          NETHERRACK         | #84343b
          CRIMSON_NYLIUM     | #84343b
          WARPED_NYLIUM      | #2e7c78
          CAVE_AIR           | #111820
          OAK_STAIRS         | #111820
          OAK_PLANKS         | #4f7f52
          grass_block        | #4f7f52
          """)
  void paletteTakesTheFirstMatchingRow(String material, String color) {
    assertEquals(color, MaterialPalette.colorFor(material));
  }

  @Test
  void chunkKeysOfNeighboursDiffer() {
    Set<Long> keys = new HashSet<>();
    for (int x = -2; x <= 2; x++) {
      for (int z = -2; z <= 2; z++) {
        keys.add(WorldCache.chunkKey(x, z));
      }
    }
    assertEquals(25, keys.size());
    assertEquals(0x1_FFFF_FFFFL, WorldCache.chunkKey(1, -1));
    assertEquals(0xFFFF_FFFF_0000_0002L, WorldCache.chunkKey(-1, 2));
  }

  @Test
  void putReplacesAChunkAndCountsRevisions() {
    WorldCache cache = new WorldCache(WORLD, "w", "NORMAL");
    assertEquals(new WorldCache.CacheView(WORLD, "w", "NORMAL", 0, 0, 0, 0, MapBounds.none()), cache.view());
    cache.put(chunk(-1, 2, 4));
    cache.put(chunk(-1, 2, 8));
    long future = System.currentTimeMillis() + 3_600_000;
    cache.put(new ChunkSnapshot(3, -4, future, List.of(new MapSample(50, -60, 1, "#000000", "X"))));
    WorldCache.CacheView view = cache.view();
    assertEquals(3, view.revision());
    assertEquals(future, view.updatedAt());
    assertEquals(2, view.chunkCount());
    assertEquals(5, view.sampleCount());
    assertEquals(new MapBounds(false, -16, 50, -60, 40), view.bounds());

    cache.clear();
    view = cache.view();
    assertEquals(4, view.revision());
    assertEquals(0, view.chunkCount());
    assertEquals(MapBounds.none(), view.bounds());
  }

  @Test
  void aQueryStopsAtTheResponseLimit() {
    WorldCache cache = new WorldCache(WORLD, "w", "NORMAL");
    IntStream.range(0, 470).forEach(i -> cache.put(chunk(i % 30, i / 30, 1)));
    assertEquals(470 * 256, cache.view().sampleCount());
    assertEquals(WorldCache.MAX_RESPONSE_SAMPLES, cache.query(-1000, 1000, -1000, 1000, 1).size());
  }

  @Test
  void aCoarserStepSelectsASubGridAcrossNegativeCoordinates() {
    WorldCache cache = new WorldCache(WORLD, "w", "NORMAL");
    for (int x = -2; x <= 1; x++) {
      for (int z = -2; z <= 1; z++) {
        cache.put(chunk(x, z, 4));
      }
    }
    Set<List<Integer>> found = new HashSet<>();
    for (MapSample sample : cache.query(-20, 8, -8, 15, 8)) {
      found.add(List.of(sample.x(), sample.z()));
    }
    Set<List<Integer>> expected = new HashSet<>();
    for (int x : new int[] {-16, -8, 0, 8}) {
      for (int z : new int[] {-8, 0, 8}) {
        expected.add(List.of(x, z));
      }
    }
    assertEquals(expected, found);
  }

  /**
   * The chunks a query looks up by coordinate must give exactly what a walk over every sample selects: across
   * negative coordinates, at steps finer and coarser than a chunk, steps that do not divide 16, rectangles
   * narrower than a chunk and ones wider than the cache (which walk every chunk).
   */
  @ParameterizedTest
  @CsvSource({
    "-40, 40, -40, 40, 4", "-40, 40, -40, 40, 12", "-64, 63, -64, 63, 16", "-64, 63, -64, 63, 32",
    "-100, 100, -30, 30, 48", "-3, -1, -3, 60, 1", "5, 5, -16, -16, 1", "-16, -9, -16, -9, 8",
    "-30000000, 30000000, -30000000, 30000000, 16", "-1000, 1000, -1000, 1000, 4", "-48, -48, -48, -48, 48",
    "-40, 30, -40, 40, 1",
  })
  void aQuerySelectsWhatAWalkOverEverySampleSelects(int minX, int maxX, int minZ, int maxZ, int step) {
    WorldCache cache = new WorldCache(WORLD, "w", "NORMAL");
    List<MapSample> all = new ArrayList<>();
    for (int x = -5; x <= 4; x++) {
      for (int z = -5; z <= 4; z++) {
        ChunkSnapshot chunk = chunk(x, z, (x + z) % 2 == 0 ? 4 : 1);
        cache.put(chunk);
        all.addAll(chunk.samples());
      }
    }
    Set<MapSample> expected = new HashSet<>();
    for (MapSample sample : all) {
      if (sample.x() >= minX && sample.x() <= maxX && sample.z() >= minZ && sample.z() <= maxZ
          && Math.floorMod(sample.x(), step) == 0 && Math.floorMod(sample.z(), step) == 0) {
        expected.add(sample);
      }
    }
    List<MapSample> found = cache.query(minX, maxX, minZ, maxZ, step);
    assertEquals(expected.size(), found.size(), "no sample twice");
    assertEquals(expected, new HashSet<>(found));
  }

  @Test
  void theStampNamesTheWorldAndRevision() {
    WorldCache cache = new WorldCache(WORLD, "w", "NORMAL");
    cache.put(chunk(0, 0, 16));
    cache.rename("renamed", "NORMAL");
    assertEquals(new WorldCache.Stamp("renamed", 1), cache.stamp());
  }

  @Test
  void snapshotsAreCopies() {
    WorldCache cache = new WorldCache(WORLD, "w", "NORMAL");
    cache.put(chunk(0, 0, 16));
    WorldCacheSnapshot before = cache.snapshot();
    cache.put(chunk(1, 0, 16));
    cache.rename("renamed", "NETHER");
    assertEquals(1, before.chunks().size());
    assertEquals("w", before.worldName());
    WorldCache copy = WorldCache.fromSnapshot(cache.snapshot());
    assertEquals(cache.view(), copy.view());
  }

  @Test
  void theQueueKeepsEachChunkOnceAndPushesOutTheOldest() {
    ChunkQueue queue = new ChunkQueue(64);
    assertTrue(queue.offer(new ChunkRef(WORLD, 0, 0)));
    assertFalse(queue.offer(new ChunkRef(WORLD, 0, 0)));
    assertEquals(1, queue.size());
    for (int i = 1; i < 65; i++) {
      assertTrue(queue.offer(new ChunkRef(WORLD, i, -i)));
    }
    assertEquals(64, queue.size());
    assertEquals(1, queue.dropped());
    assertEquals(new ChunkRef(WORLD, 1, -1), queue.poll().orElseThrow());
    // A pushed-out chunk may wait again.
    assertTrue(queue.offer(new ChunkRef(WORLD, 0, 0)));

    UUID other = UUID.randomUUID();
    queue.offer(new ChunkRef(other, 0, 0));
    queue.removeWorld(WORLD);
    assertEquals(1, queue.size());
    assertEquals(2, queue.dropped());
    assertEquals(other, queue.poll().orElseThrow().worldId());
    assertTrue(queue.poll().isEmpty());
  }
}
