package kr.emberkeep.map.web;

import java.net.InetAddress;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.function.Predicate;

/**
 * The client threads that answer whole requests. Requests of this machine (the desktop, its page, a proxy) and
 * those of other machines are answered on threads of their own, so that another machine that reads its answers
 * slowly, or not at all, never keeps the desktop's status read waiting; one other address may have only a few
 * requests waiting or being answered at once.
 */
final class ClientPool {
  /** Threads for this machine: two kept, two more while the queue is full. */
  static final int THREADS = 4;
  /** Requests of this machine waiting for a thread. */
  static final int QUEUE = 64;
  /** Threads for other machines, each ended after 30 seconds idle. */
  static final int REMOTE_THREADS = 3;
  /** Requests of other machines waiting for a thread. */
  static final int REMOTE_QUEUE = 64;
  /** Requests of one other address waiting or being answered at once. */
  static final int REMOTE_REQUESTS = 8;

  private final Predicate<InetAddress> loopback;
  private final ThreadPoolExecutor local;
  private final ThreadPoolExecutor remote;
  /** The requests of each other address waiting or being answered; guarded by itself. */
  private final Map<InetAddress, Integer> remoteOf = new HashMap<>();

  /** `loopback` tells the requests of this machine from those of others. */
  ClientPool(Predicate<InetAddress> loopback) {
    this.loopback = loopback;
    local = threads(2, THREADS, QUEUE);
    remote = threads(REMOTE_THREADS, REMOTE_THREADS, REMOTE_QUEUE);
    remote.allowCoreThreadTimeOut(true);
  }

  private static ThreadPoolExecutor threads(int core, int most, int queue) {
    return new ThreadPoolExecutor(core, most, 30, TimeUnit.SECONDS, new ArrayBlockingQueue<>(queue), task -> {
      Thread thread = new Thread(task, "EmberkeepMap-HttpClient");
      thread.setDaemon(true);
      return thread;
    });
  }

  /**
   * Runs `answer` on a client thread, or `refuse` at once when there is no room: every thread of the client's
   * kind busy and their queue full, the client's address of another machine at its share, or the pool shut down.
   * A request still waiting at the shutdown gets neither.
   */
  void execute(InetAddress client, Runnable answer, Runnable refuse) {
    if (loopback.test(client)) {
      try {
        local.execute(answer);
      } catch (RejectedExecutionException e) {
        refuse.run();
      }
      return;
    }
    boolean room;
    synchronized (remoteOf) {
      int held = remoteOf.getOrDefault(client, 0);
      room = held < REMOTE_REQUESTS;
      if (room) {
        remoteOf.put(client, held + 1);
      }
    }
    if (!room) {
      refuse.run();
      return;
    }
    try {
      remote.execute(() -> {
        try {
          answer.run();
        } finally {
          release(client);
        }
      });
    } catch (RejectedExecutionException e) {
      release(client);
      refuse.run();
    }
  }

  /** Stops at once: requests waiting are dropped, threads under way are interrupted. */
  void shutdownNow() {
    local.shutdownNow();
    remote.shutdownNow();
  }

  /** Waits up to the given time in all for the threads to end; false when one is still running. */
  boolean awaitTermination(long millis) throws InterruptedException {
    long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(millis);
    return local.awaitTermination(millis, TimeUnit.MILLISECONDS)
        && remote.awaitTermination(Math.max(0, deadline - System.nanoTime()), TimeUnit.NANOSECONDS);
  }

  private void release(InetAddress client) {
    synchronized (remoteOf) {
      remoteOf.computeIfPresent(client, (address, held) -> held > 1 ? held - 1 : null);
    }
  }
}
