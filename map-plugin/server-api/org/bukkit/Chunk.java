package org.bukkit;

/** A 16 by 16 column of blocks that the server holds in memory. */
public interface Chunk {
  int getX();

  int getZ();

  World getWorld();
}
