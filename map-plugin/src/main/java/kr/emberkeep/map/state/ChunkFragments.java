package kr.emberkeep.map.state;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Function;
import kr.emberkeep.map.cache.ChunkSnapshot;

/**
 * The written samples of recently answered chunks, so that a tile over chunks that did not change copies their
 * text instead of writing it again. A chunk snapshot never changes (a new sampling replaces it with a new one),
 * so a snapshot itself is the key; the least recently used go once the texts pass a budget of bytes (32 MiB
 * hold about 30,000 chunks sampled every 4 blocks).
 */
final class ChunkFragments {
  static final long DEFAULT_BUDGET = 32L * 1024 * 1024;
  private static final int ENTRY_COST = 64;

  /** A snapshot, compared by identity: its record equality would compare every sample. */
  private record Key(ChunkSnapshot chunk) {
    @Override
    public boolean equals(Object other) {
      return other instanceof Key key && key.chunk == chunk;
    }

    @Override
    public int hashCode() {
      return System.identityHashCode(chunk);
    }
  }

  private final long budget;
  private final Map<Key, byte[]> texts = new LinkedHashMap<>(256, 0.75f, true);
  private long used;

  ChunkFragments(long budget) {
    this.budget = budget;
  }

  /** The chunk's text, written by `write` when it is not kept. */
  byte[] of(ChunkSnapshot chunk, Function<ChunkSnapshot, byte[]> write) {
    Key key = new Key(chunk);
    synchronized (this) {
      byte[] kept = texts.get(key);
      if (kept != null) {
        return kept;
      }
    }
    byte[] text = write.apply(chunk);
    synchronized (this) {
      if (texts.put(key, text) == null) {
        used += text.length + ENTRY_COST;
      }
      var oldest = texts.entrySet().iterator();
      while (used > budget && oldest.hasNext()) {
        used -= oldest.next().getValue().length + ENTRY_COST;
        oldest.remove();
      }
    }
    return text;
  }

  synchronized long used() {
    return used;
  }
}
