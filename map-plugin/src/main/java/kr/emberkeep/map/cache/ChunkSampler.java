package kr.emberkeep.map.cache;

import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.UUID;
import java.util.function.Function;
import org.bukkit.Chunk;
import org.bukkit.World;
import org.bukkit.block.Block;

/** Samples the surface of loaded chunks into the world caches. Runs on the server's main thread. */
public final class ChunkSampler {
  private final CacheRepository caches;
  private final Function<UUID, World> worlds;
  private final int step;

  /**
   * @param worlds the loaded world with a UUID, or null
   * @param step the distance in blocks between sampled columns: 1, 2, 4, 8 or 16
   */
  public ChunkSampler(CacheRepository caches, Function<UUID, World> worlds, int step) {
    this.caches = caches;
    this.worlds = worlds;
    this.step = step;
  }

  /** Takes at most chunksPerTick chunks from the queue; one whose world or chunk is gone is skipped but counts. */
  public void processPendingChunks(ChunkQueue queue, int chunksPerTick) {
    for (int i = 0; i < chunksPerTick; i++) {
      Optional<ChunkRef> next = queue.poll();
      if (next.isEmpty()) {
        return;
      }
      ChunkRef ref = next.get();
      World world = worlds.apply(ref.worldId());
      if (world != null && world.isChunkLoaded(ref.x(), ref.z())) {
        sampleChunk(world, world.getChunkAt(ref.x(), ref.z()));
      }
    }
  }

  /** Replaces the chunk's samples: the highest block of every step-th column, x-major. */
  public void sampleChunk(World world, Chunk chunk) {
    WorldCache cache = caches.load(world.getUID(), world.getName(), world.getEnvironment().name());
    int baseX = chunk.getX() * 16;
    int baseZ = chunk.getZ() * 16;
    List<MapSample> samples = new ArrayList<>((16 / step) * (16 / step));
    for (int dx = 0; dx < 16; dx += step) {
      for (int dz = 0; dz < 16; dz += step) {
        Block block = world.getHighestBlockAt(baseX + dx, baseZ + dz);
        String material = block.getType().name();
        samples.add(new MapSample(baseX + dx, baseZ + dz, block.getY(), MaterialPalette.colorFor(material), material));
      }
    }
    cache.put(new ChunkSnapshot(chunk.getX(), chunk.getZ(), System.currentTimeMillis(), samples));
  }
}
