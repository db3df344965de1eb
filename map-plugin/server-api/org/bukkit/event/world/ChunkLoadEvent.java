package org.bukkit.event.world;

import org.bukkit.Chunk;
import org.bukkit.event.Event;

/** Sent by the server; carries the chunk it is about. */
public class ChunkLoadEvent extends Event {
  private final Chunk chunk;

  public ChunkLoadEvent(Chunk chunk) {
    this.chunk = chunk;
  }

  public Chunk getChunk() {
    return chunk;
  }
}
