package org.bukkit.event.world;

import org.bukkit.World;
import org.bukkit.event.Cancellable;
import org.bukkit.event.Event;

/** Sent by the server before a world unloads; another plugin may cancel it, and the world then stays. */
public class WorldUnloadEvent extends Event implements Cancellable {
  private final World world;
  private boolean cancelled;

  public WorldUnloadEvent(World world) {
    this.world = world;
  }

  public World getWorld() {
    return world;
  }

  @Override
  public boolean isCancelled() {
    return cancelled;
  }

  @Override
  public void setCancelled(boolean cancel) {
    cancelled = cancel;
  }
}
