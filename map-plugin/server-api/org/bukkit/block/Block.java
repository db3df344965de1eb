package org.bukkit.block;

import org.bukkit.Material;
import org.bukkit.World;

/** One block of a world. */
public interface Block {
  int getX();

  int getY();

  int getZ();

  Material getType();

  World getWorld();
}
