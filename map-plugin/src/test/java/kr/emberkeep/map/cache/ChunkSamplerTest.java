package kr.emberkeep.map.cache;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import kr.emberkeep.map.fake.FakeWorld;
import org.bukkit.Material;
import org.bukkit.World;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class ChunkSamplerTest {
  @TempDir Path dir;
  CacheRepository caches;
  final Map<UUID, World> worlds = new HashMap<>();

  @BeforeEach
  void open() throws IOException {
    caches = new CacheRepository(dir.resolve("cache"), warning -> {});
  }

  @AfterEach
  void close() {
    caches.close();
  }

  FakeWorld world(FakeWorld world) {
    worlds.put(world.getUID(), world);
    return world;
  }

  @ParameterizedTest
  @ValueSource(ints = {1, 2, 4, 8, 16})
  void samplesEveryStepthColumnXMajor(int step) {
    FakeWorld world = world(new FakeWorld(UUID.randomUUID(), "Overworld", World.Environment.NETHER,
        (x, z) -> new FakeWorld.Top(x - z, x % 2 == 0 ? Material.SAND : Material.WATER)));
    new ChunkSampler(caches, worlds::get, step).sampleChunk(world, world.loadChunk(-2, 3));

    List<MapSample> expected = new ArrayList<>();
    for (int dx = 0; dx < 16; dx += step) {
      for (int dz = 0; dz < 16; dz += step) {
        int x = -32 + dx;
        int z = 48 + dz;
        expected.add(x % 2 == 0
            ? new MapSample(x, z, x - z, "#c9bd75", "SAND")
            : new MapSample(x, z, x - z, "#2b78a6", "WATER"));
      }
    }
    WorldCache cache = caches.get(world.getUID()).orElseThrow();
    ChunkSnapshot chunk = cache.snapshot().chunks().get(WorldCache.chunkKey(-2, 3));
    assertEquals(expected, chunk.samples());
    assertEquals((16 / step) * (16 / step), chunk.samples().size());
    assertEquals("Overworld", cache.view().worldName());
    assertEquals("NETHER", cache.view().environment());
  }

  @Test
  void aTickSamplesAtMostItsBudgetAndSkippedChunksCount() {
    FakeWorld world = world(FakeWorld.grassy("w"));
    world.loadChunk(0, 0);
    world.loadChunk(1, 0);
    world.loadChunk(2, 0);
    ChunkQueue queue = new ChunkQueue(64);
    queue.offer(new ChunkRef(world.getUID(), 9, 9)); // not loaded
    queue.offer(new ChunkRef(UUID.randomUUID(), 0, 0)); // world gone
    queue.offer(new ChunkRef(world.getUID(), 0, 0));
    queue.offer(new ChunkRef(world.getUID(), 1, 0));
    queue.offer(new ChunkRef(world.getUID(), 2, 0));
    ChunkSampler sampler = new ChunkSampler(caches, worlds::get, 16);

    sampler.processPendingChunks(queue, 2);
    assertEquals(3, queue.size());
    assertTrue(caches.get(world.getUID()).isEmpty());
    assertTrue(world.columnsAsked().isEmpty());
    assertEquals(3, world.getLoadedChunks().length, "an unloaded chunk is never loaded for the map");

    sampler.processPendingChunks(queue, 2);
    assertEquals(1, queue.size());
    assertEquals(2, caches.get(world.getUID()).orElseThrow().view().chunkCount());
    sampler.processPendingChunks(queue, 16);
    assertEquals(0, queue.size());
    assertEquals(3, caches.get(world.getUID()).orElseThrow().view().revision());
  }
}
