package kr.emberkeep.map.cache;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.Set;
import java.util.UUID;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.function.Consumer;

/**
 * The map caches of the loaded worlds and their files. Caches are loaded and changed on the server's main thread;
 * every write, deletion and quarantine of a known world's file runs on one writer thread, in order.
 */
public final class CacheRepository {
  static final String WRITER_THREAD = "EmberkeepMap-CacheWriter";
  private static final Duration CLOSE_WAIT = Duration.ofSeconds(5);

  /**
   * What a world's file will hold once the writer reaches a task already handed to it: the snapshot of an unload,
   * or nothing (a deletion). A world that loads meanwhile starts from this, not from the older file.
   */
  private static final class PendingFile {
    final WorldCacheSnapshot snapshot;

    PendingFile(WorldCacheSnapshot snapshot) {
      this.snapshot = snapshot;
    }
  }

  private final Path root;
  private final Consumer<String> warning;
  private final Map<UUID, WorldCache> caches = new ConcurrentHashMap<>();
  private final Map<UUID, Long> savedRevisions = new ConcurrentHashMap<>();
  private final Set<UUID> saveQueued = ConcurrentHashMap.newKeySet();
  private final Map<UUID, PendingFile> pendingFiles = new ConcurrentHashMap<>();
  private final ThreadPoolExecutor writer;

  public CacheRepository(Path root, Consumer<String> warning) throws IOException {
    this.root = root.toAbsolutePath().normalize();
    this.warning = warning;
    Files.createDirectories(this.root);
    writer = new ThreadPoolExecutor(1, 1, 0, TimeUnit.MILLISECONDS, new LinkedBlockingQueue<>(), task -> {
      Thread thread = new Thread(task, WRITER_THREAD);
      thread.setDaemon(true);
      return thread;
    });
  }

  public Path root() {
    return root;
  }

  Path fileFor(UUID worldId) {
    return root.resolve(worldId + ".ekmap");
  }

  /** The world's cache, loaded from its file (or new) when the repository does not hold it yet. */
  public WorldCache load(UUID worldId, String name, String environment) {
    WorldCache cache = caches.computeIfAbsent(worldId, id -> open(id, name, environment));
    cache.rename(name, environment);
    return cache;
  }

  private WorldCache open(UUID worldId, String name, String environment) {
    PendingFile pending = pendingFiles.get(worldId);
    if (pending != null) {
      if (pending.snapshot != null) {
        return WorldCache.fromSnapshot(pending.snapshot);
      }
      savedRevisions.remove(worldId);
      return new WorldCache(worldId, name, environment);
    }
    Path file = fileFor(worldId);
    if (Files.exists(file, LinkOption.NOFOLLOW_LINKS)) {
      try {
        WorldCacheSnapshot snapshot = CacheFileCodec.read(file);
        if (!snapshot.worldId().equals(worldId)) {
          throw new CacheFormatException("world UUID does not match cache filename");
        }
        savedRevisions.put(worldId, snapshot.revision());
        return WorldCache.fromSnapshot(snapshot);
      } catch (IOException | RuntimeException e) {
        quarantine(file, message(e));
      }
    }
    savedRevisions.remove(worldId);
    return new WorldCache(worldId, name, environment);
  }

  private void quarantine(Path file, String reason) {
    try {
      Path corrupt = Files.createDirectories(root.resolve("corrupt"));
      Path target = corrupt.resolve(file.getFileName() + ".corrupt-" + System.currentTimeMillis());
      Files.move(file, target, StandardCopyOption.REPLACE_EXISTING);
      warning.accept("손상된 지도 캐시를 격리했습니다: " + target.getFileName() + " (" + reason + ")");
    } catch (IOException | RuntimeException e) {
      warning.accept("손상된 지도 캐시를 격리하지 못했습니다: " + message(e));
    }
  }

  public Optional<WorldCache> get(UUID worldId) {
    return Optional.ofNullable(caches.get(worldId));
  }

  /** The views of all loaded caches, by lower-cased world name. */
  public List<WorldCache.CacheView> views() {
    List<WorldCache.CacheView> views = new ArrayList<>();
    for (WorldCache cache : caches.values()) {
      views.add(cache.view());
    }
    views.sort(Comparator.comparing(view -> view.worldName().toLowerCase(Locale.ROOT)));
    return views;
  }

  /** Empties a loaded world's map and saves it; for a world not loaded, deletes its file. */
  public void clear(UUID worldId) {
    WorldCache cache = caches.get(worldId);
    if (cache != null) {
      cache.clear();
      saveAsync(worldId);
      return;
    }
    PendingFile deletion = new PendingFile(null);
    pendingFiles.put(worldId, deletion);
    boolean queued = submit(() -> {
      try {
        Files.deleteIfExists(fileFor(worldId));
        if (!caches.containsKey(worldId)) {
          savedRevisions.remove(worldId);
        }
      } catch (IOException | RuntimeException e) {
        warning.accept("지도 캐시 파일 삭제 실패: " + message(e));
      } finally {
        pendingFiles.remove(worldId, deletion);
      }
    });
    if (!queued) {
      pendingFiles.remove(worldId, deletion);
    }
  }

  /** Queues a save of the world unless one already waits; changes made during the write are saved next. */
  public void saveAsync(UUID worldId) {
    WorldCache cache = caches.get(worldId);
    if (cache == null || !saveQueued.add(worldId)) {
      return;
    }
    boolean queued = submit(() -> {
      boolean written = true;
      try {
        WorldCacheSnapshot snapshot = cache.snapshot();
        if (snapshot.revision() != savedRevision(worldId)) {
          written = writeSnapshot(snapshot);
        }
      } finally {
        saveQueued.remove(worldId);
      }
      WorldCache current = caches.get(worldId);
      if (written && current != null && current.revision() != savedRevision(worldId)) {
        saveAsync(worldId);
      }
    });
    if (!queued) {
      saveQueued.remove(worldId);
    }
  }

  public void saveAllAsync() {
    for (UUID worldId : caches.keySet()) {
      saveAsync(worldId);
    }
  }

  /** Saves every loaded world that changed and waits for it; false when that did not finish in time. */
  public boolean saveAllBlocking(Duration timeout) {
    long deadline = System.nanoTime() + timeout.toNanos();
    List<Future<?>> tasks = new ArrayList<>();
    try {
      for (WorldCache cache : caches.values()) {
        tasks.add(writer.submit(() -> {
          WorldCacheSnapshot snapshot = cache.snapshot();
          if (snapshot.revision() != savedRevision(snapshot.worldId())) {
            writeFile(snapshot);
          }
          return null;
        }));
      }
    } catch (RejectedExecutionException e) {
      warning.accept("지도 캐시 저장을 완료하지 못했습니다: " + message(e));
      return false;
    }
    for (Future<?> task : tasks) {
      long remaining = deadline - System.nanoTime();
      if (remaining <= 0) {
        return false;
      }
      try {
        task.get(remaining, TimeUnit.NANOSECONDS);
      } catch (TimeoutException e) {
        warning.accept("지도 캐시 저장을 완료하지 못했습니다: " + message(e));
        return false;
      } catch (ExecutionException e) {
        warning.accept("지도 캐시 저장을 완료하지 못했습니다: " + message(e.getCause()));
        return false;
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
        warning.accept("지도 캐시 저장을 완료하지 못했습니다: " + message(e));
        return false;
      }
    }
    return true;
  }

  /** Forgets the world's cache and writes its last state. */
  public void unload(UUID worldId) {
    WorldCache cache = caches.remove(worldId);
    if (cache == null) {
      return;
    }
    WorldCacheSnapshot snapshot = cache.snapshot();
    PendingFile pending = new PendingFile(snapshot);
    pendingFiles.put(worldId, pending);
    boolean queued = submit(() -> {
      try {
        writeSnapshot(snapshot);
      } finally {
        pendingFiles.remove(worldId, pending);
      }
    });
    if (!queued) {
      pendingFiles.remove(worldId, pending);
    }
  }

  /** Lets queued writes finish for a few seconds, then drops the rest. */
  public void close() {
    writer.shutdown();
    try {
      if (!writer.awaitTermination(CLOSE_WAIT.toMillis(), TimeUnit.MILLISECONDS)) {
        writer.shutdownNow();
      }
    } catch (InterruptedException e) {
      writer.shutdownNow();
      Thread.currentThread().interrupt();
    }
  }

  private long savedRevision(UUID worldId) {
    return savedRevisions.getOrDefault(worldId, -1L);
  }

  private boolean writeSnapshot(WorldCacheSnapshot snapshot) {
    try {
      writeFile(snapshot);
      return true;
    } catch (IOException | UncheckedIOException e) {
      warning.accept("지도 캐시 저장 실패 (" + snapshot.worldName() + "): " + message(e));
      return false;
    }
  }

  private void writeFile(WorldCacheSnapshot snapshot) throws IOException {
    CacheFileCodec.writeAtomic(fileFor(snapshot.worldId()), snapshot);
    savedRevisions.put(snapshot.worldId(), snapshot.revision());
  }

  private boolean submit(Runnable task) {
    try {
      writer.execute(task);
      return true;
    } catch (RejectedExecutionException e) {
      return false;
    }
  }

  /** Runs a task on the writer thread, behind those already queued. */
  Future<?> onWriter(Runnable task) {
    return writer.submit(task);
  }

  /** Writer tasks waiting, the one under way not counted. */
  int waitingWriterTasks() {
    return writer.getQueue().size();
  }

  private static String message(Throwable e) {
    String message = e.getMessage();
    return message != null ? message : e.getClass().getSimpleName();
  }
}
