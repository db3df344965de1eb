package kr.emberkeep.map.cache;

import java.util.Iterator;
import java.util.LinkedHashSet;
import java.util.Optional;
import java.util.UUID;

/** Chunks waiting to be sampled, oldest first, each at most once. When full, the oldest is pushed out. */
public final class ChunkQueue {
  private final int capacity;
  private final LinkedHashSet<ChunkRef> queued = new LinkedHashSet<>();
  private long dropped;

  public ChunkQueue(int capacity) {
    if (capacity < 1) {
      throw new IllegalArgumentException("capacity must be at least 1");
    }
    this.capacity = capacity;
  }

  /** False when the chunk already waits. */
  public synchronized boolean offer(ChunkRef ref) {
    if (queued.contains(ref)) {
      return false;
    }
    if (queued.size() >= capacity) {
      Iterator<ChunkRef> oldest = queued.iterator();
      oldest.next();
      oldest.remove();
      dropped++;
    }
    queued.add(ref);
    return true;
  }

  public synchronized Optional<ChunkRef> poll() {
    Iterator<ChunkRef> oldest = queued.iterator();
    if (!oldest.hasNext()) {
      return Optional.empty();
    }
    ChunkRef ref = oldest.next();
    oldest.remove();
    return Optional.of(ref);
  }

  public synchronized void removeWorld(UUID worldId) {
    queued.removeIf(ref -> ref.worldId().equals(worldId));
  }

  public synchronized int size() {
    return queued.size();
  }

  public synchronized long dropped() {
    return dropped;
  }
}
