package org.bukkit.entity;

import java.util.UUID;
import org.bukkit.Location;
import org.bukkit.World;

/** Something with a place in a world. */
public interface Entity {
  UUID getUniqueId();

  World getWorld();

  Location getLocation();
}
