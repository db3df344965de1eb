package org.bukkit.event.world;

import org.bukkit.World;
import org.bukkit.event.Event;

/** Sent by the server; carries the world it is about. */
public class WorldUnloadEvent extends Event {
  private final World world;

  public WorldUnloadEvent(World world) {
    this.world = world;
  }

  public World getWorld() {
    return world;
  }
}
