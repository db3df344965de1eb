package kr.emberkeep.map.fake;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import org.bukkit.Chunk;
import org.bukkit.Location;
import org.bukkit.Material;
import org.bukkit.World;
import org.bukkit.block.Block;

/**
 * A world of the fake server: its surface is a function of the column, its loaded chunks a set the test controls,
 * and every column asked for is recorded.
 */
public final class FakeWorld implements World {
  /** The top block of a column. */
  public interface Surface {
    Top at(int x, int z);
  }

  public record Top(int y, Material type) {}

  private final UUID id;
  private final String name;
  private final Environment environment;
  private final Surface surface;
  private final Map<Long, FakeChunk> loaded = new LinkedHashMap<>();
  private final List<int[]> columnsAsked = new ArrayList<>();
  private Location spawn;

  public FakeWorld(UUID id, String name, Environment environment, Surface surface) {
    this.id = id;
    this.name = name;
    this.environment = environment;
    this.surface = surface;
    this.spawn = new Location(this, 0.5, 64, 0.5);
  }

  /** Grass at a height that tells the column apart. */
  public static FakeWorld grassy(String name) {
    return new FakeWorld(UUID.randomUUID(), name, Environment.NORMAL,
        (x, z) -> new Top(Math.floorMod(x * 7 + z, 100), Material.GRASS_BLOCK));
  }

  public FakeChunk loadChunk(int x, int z) {
    return loaded.computeIfAbsent(key(x, z), k -> new FakeChunk(this, x, z));
  }

  public void unloadChunk(int x, int z) {
    loaded.remove(key(x, z));
  }

  public List<int[]> columnsAsked() {
    return columnsAsked;
  }

  public void setSpawn(double x, double y, double z) {
    spawn = new Location(this, x, y, z);
  }

  private static long key(int x, int z) {
    return ((long) x << 32) ^ Integer.toUnsignedLong(z);
  }

  @Override
  public UUID getUID() {
    return id;
  }

  @Override
  public String getName() {
    return name;
  }

  @Override
  public Environment getEnvironment() {
    return environment;
  }

  @Override
  public Location getSpawnLocation() {
    return spawn;
  }

  @Override
  public Chunk[] getLoadedChunks() {
    return loaded.values().toArray(new Chunk[0]);
  }

  @Override
  public boolean isChunkLoaded(int x, int z) {
    return loaded.containsKey(key(x, z));
  }

  @Override
  public Chunk getChunkAt(int x, int z) {
    // Like the server, asking for a chunk loads it.
    return loadChunk(x, z);
  }

  @Override
  public Block getHighestBlockAt(int x, int z) {
    columnsAsked.add(new int[] {x, z});
    Top top = surface.at(x, z);
    return new FakeBlock(this, x, top.y(), z, top.type());
  }

  /** A chunk of a fake world. */
  public record FakeChunk(World getWorld, int getX, int getZ) implements Chunk {}

  /** A block of a fake world. */
  public record FakeBlock(World getWorld, int getX, int getY, int getZ, Material getType) implements Block {}
}
