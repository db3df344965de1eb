package org.bukkit;

import java.util.UUID;
import org.bukkit.block.Block;

/** A world of the server: the calls the map plugin makes on it. */
public interface World {
  UUID getUID();

  String getName();

  Environment getEnvironment();

  Location getSpawnLocation();

  Chunk[] getLoadedChunks();

  boolean isChunkLoaded(int x, int z);

  Chunk getChunkAt(int x, int z);

  /** The highest block of the column that is not air. */
  Block getHighestBlockAt(int x, int z);

  /** The kind of a world. */
  enum Environment {
    NORMAL,
    NETHER,
    THE_END,
    CUSTOM
  }
}
