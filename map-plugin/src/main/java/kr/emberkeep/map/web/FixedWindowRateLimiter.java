package kr.emberkeep.map.web;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.LongSupplier;

/**
 * Counts requests per client address in fixed one-minute windows. Safe to call from every client thread. The
 * loopback address, which the map page in the desktop, the desktop's own status reads and a reverse proxy all
 * share, has a budget of its own: ten times the limit.
 */
public final class FixedWindowRateLimiter {
  static final int MAX_CLIENTS = 4096;
  static final int LOCAL_FACTOR = 10;

  private record Window(long startedAt, int count) {}

  private final int limit;
  private final int localLimit;
  private final long windowMillis;
  private final LongSupplier clock;
  private final Map<String, Window> windows = new ConcurrentHashMap<>();

  public FixedWindowRateLimiter(int limit, LongSupplier clock) {
    this(limit, 60_000, clock);
  }

  FixedWindowRateLimiter(int limit, long windowMillis, LongSupplier clock) {
    this.limit = limit;
    this.localLimit = (int) Math.min(Integer.MAX_VALUE, (long) limit * LOCAL_FACTOR);
    this.windowMillis = windowMillis;
    this.clock = clock;
  }

  /** Counts a request of a remote client; false when its window is used up or too many clients are tracked. */
  public boolean allow(String client) {
    return allow(client, false);
  }

  /**
   * Counts one request of the client. A local client has ten times the limit and is never refused because many
   * other clients are tracked.
   */
  public boolean allow(String client, boolean local) {
    long now = clock.getAsLong();
    if (!windows.containsKey(client) && windows.size() >= MAX_CLIENTS) {
      windows.values().removeIf(window -> now - window.startedAt() >= windowMillis);
      if (windows.size() >= MAX_CLIENTS && !local) {
        return false;
      }
    }
    boolean[] allowed = new boolean[1];
    windows.compute(client, (key, window) -> {
      if (window == null || now - window.startedAt() >= windowMillis || window.startedAt() > now) {
        allowed[0] = true;
        return new Window(now, 1);
      }
      if (window.count() >= (local ? localLimit : limit)) {
        return window;
      }
      allowed[0] = true;
      return new Window(window.startedAt(), window.count() + 1);
    });
    return allowed[0];
  }

  int trackedClients() {
    return windows.size();
  }
}
