package kr.emberkeep.map.cache;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class CacheRepositoryTest {
  static final UUID A = UUID.fromString("aaaaaaaa-0000-4000-8000-000000000001");
  static final UUID B = UUID.fromString("bbbbbbbb-0000-4000-8000-000000000002");

  @TempDir Path dir;
  final List<String> warnings = new CopyOnWriteArrayList<>();
  CacheRepository caches;
  Path root;

  @BeforeEach
  void open() throws IOException {
    caches = new CacheRepository(dir.resolve("plugin/cache"), warnings::add);
    root = caches.root();
  }

  @AfterEach
  void close() {
    caches.close();
  }

  static ChunkSnapshot chunk(int x, int z) {
    return WorldCacheTest.chunk(x, z, 16);
  }

  /** Waits until the writer has run every task handed to it so far. */
  void drain() throws Exception {
    caches.onWriter(() -> {}).get(10, TimeUnit.SECONDS);
  }

  /** Holds the writer until the latch opens (at most ten seconds). */
  CountDownLatch holdWriter() throws InterruptedException {
    CountDownLatch release = new CountDownLatch(1);
    CountDownLatch holding = new CountDownLatch(1);
    caches.onWriter(() -> {
      holding.countDown();
      try {
        release.await(10, TimeUnit.SECONDS);
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
      }
    });
    assertTrue(holding.await(10, TimeUnit.SECONDS));
    return release;
  }

  WorldCacheSnapshot file(UUID world) throws IOException {
    return CacheFileCodec.read(caches.fileFor(world));
  }

  @Test
  void aWorldLoadsFromItsFileAndContinuesItsRevision() throws Exception {
    WorldCache cache = caches.load(A, "old name", "NORMAL");
    cache.put(chunk(1, 2));
    cache.put(chunk(3, 4));
    caches.unload(A);
    drain();
    assertTrue(caches.get(A).isEmpty());

    WorldCache loaded = caches.load(A, "new name", "THE_END");
    assertEquals(2, loaded.revision());
    assertEquals("new name", loaded.view().worldName());
    assertEquals("THE_END", loaded.view().environment());
    assertEquals(2, loaded.view().chunkCount());
    // The file's revision counts as saved: nothing to write.
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    assertEquals("old name", file(A).worldName());
    assertTrue(warnings.isEmpty(), warnings.toString());
  }

  static Stream<Arguments> damagedFiles() {
    WorldCacheSnapshot foreign = new WorldCacheSnapshot(B, "b", "NORMAL", 5, 1, Map.of());
    return Stream.of(
        Arguments.of((Maker) file -> CacheFileCodec.writeAtomic(file, foreign), "world UUID does not match cache filename"),
        Arguments.of((Maker) file -> Files.writeString(file, "garbage\n"), "unsupported cache schema"));
  }

  interface Maker {
    void make(Path file) throws IOException;
  }

  @ParameterizedTest
  @MethodSource("damagedFiles")
  void aDamagedFileIsMovedAsideAndTheWorldStartsEmpty(Maker maker, String reason) throws Exception {
    Path file = caches.fileFor(A);
    maker.make(file);
    byte[] content = Files.readAllBytes(file);
    long before = System.currentTimeMillis();

    WorldCache cache = caches.load(A, "a", "NORMAL");
    assertEquals(new WorldCache.CacheView(A, "a", "NORMAL", 0, 0, 0, 0, MapBounds.none()), cache.view());
    assertFalse(Files.exists(file));
    List<Path> moved;
    try (Stream<Path> list = Files.list(root.resolve("corrupt"))) {
      moved = list.toList();
    }
    assertEquals(1, moved.size());
    String name = moved.get(0).getFileName().toString();
    assertTrue(name.startsWith(A + ".ekmap.corrupt-"), name);
    long millis = Long.parseLong(name.substring((A + ".ekmap.corrupt-").length()));
    assertTrue(millis >= before && millis <= System.currentTimeMillis());
    assertTrue(java.util.Arrays.equals(content, Files.readAllBytes(moved.get(0))));
    assertEquals(List.of("손상된 지도 캐시를 격리했습니다: " + name + " (" + reason + ")"), warnings);

    // A new world has no saved revision, so the next save writes its empty file.
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    assertEquals(0, file(A).revision());
  }

  @Test
  void aDamagedFileThatCannotBeMovedIsWarnedAndOverwrittenByTheNextSave() throws Exception {
    Files.writeString(root.resolve("corrupt"), "a file where the folder belongs");
    Files.writeString(caches.fileFor(A), "garbage\n");

    WorldCache cache = caches.load(A, "a", "NORMAL");
    assertEquals(0, cache.view().chunkCount());
    assertEquals(1, warnings.size());
    assertTrue(warnings.get(0).startsWith("손상된 지도 캐시를 격리하지 못했습니다: "), warnings.get(0));
    cache.put(chunk(0, 0));
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    assertEquals(1, file(A).chunks().size());
  }

  @Test
  void aFileThatCannotBeDeletedIsWarned() throws Exception {
    Files.createDirectories(caches.fileFor(A).resolve("inside"));
    caches.clear(A);
    drain();
    assertEquals(1, warnings.size());
    assertTrue(warnings.get(0).startsWith("지도 캐시 파일 삭제 실패: "), warnings.get(0));
  }

  @Test
  void clearingALoadedWorldWritesAnEmptyFileAndAnUnloadedOneDeletesIt() throws Exception {
    WorldCache a = caches.load(A, "a", "NORMAL");
    a.put(chunk(0, 0));
    caches.load(B, "b", "NORMAL").put(chunk(0, 0));
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    caches.unload(B);

    caches.clear(A);
    caches.clear(B);
    drain();
    assertEquals(2, file(A).revision());
    assertTrue(file(A).chunks().isEmpty());
    assertFalse(Files.exists(caches.fileFor(B)));
    // Clearing a world without a file is no failure.
    caches.clear(UUID.randomUUID());
    drain();
    assertTrue(warnings.isEmpty(), warnings.toString());
  }

  @Test
  void savesDuringPutsEndAtTheLastRevisionWithOneWaitingTask() throws Exception {
    WorldCache cache = caches.load(A, "a", "NORMAL");
    for (int i = 0; i < 300; i++) {
      cache.put(WorldCacheTest.chunk(i, 0, 1));
    }
    AtomicInteger mostWaiting = new AtomicInteger();
    Thread putter = new Thread(() -> {
      for (int i = 0; i < 200; i++) {
        cache.put(WorldCacheTest.chunk(i % 20, 1, 1));
        caches.saveAsync(A);
        mostWaiting.accumulateAndGet(caches.waitingWriterTasks(), Math::max);
      }
    });
    putter.start();
    while (putter.isAlive()) {
      mostWaiting.accumulateAndGet(caches.waitingWriterTasks(), Math::max);
      putter.join(1);
    }
    long last = cache.revision();
    assertEquals(500, last);
    for (int i = 0; i < 500 && !(Files.exists(caches.fileFor(A)) && file(A).revision() == last); i++) {
      drain();
      Thread.sleep(10);
    }
    assertEquals(last, file(A).revision());
    assertTrue(mostWaiting.get() <= 1, "waiting tasks: " + mostWaiting.get());
  }

  @Test
  void aWorldLoadedWhileItsUnloadWriteWaitsStartsFromThatWrite() throws Exception {
    WorldCache cache = caches.load(A, "a", "NORMAL");
    cache.put(chunk(0, 0));
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    cache.put(chunk(1, 0));
    cache.put(chunk(2, 0));

    CountDownLatch release = holdWriter();
    caches.unload(A);
    WorldCache again = caches.load(A, "a", "NORMAL");
    assertEquals(3, again.revision());
    assertEquals(3, again.view().chunkCount());
    release.countDown();
    drain();

    again.put(chunk(3, 0));
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    assertEquals(4, file(A).revision());
    assertEquals(4, file(A).chunks().size());
  }

  @Test
  void aWorldLoadedWhileItsFileDeletionWaitsStartsEmpty() throws Exception {
    caches.load(A, "a", "NORMAL").put(chunk(0, 0));
    caches.unload(A);
    drain();

    CountDownLatch release = holdWriter();
    caches.clear(A);
    WorldCache again = caches.load(A, "a", "NORMAL");
    assertEquals(0, again.view().chunkCount());
    release.countDown();
    drain();
    assertFalse(Files.exists(caches.fileFor(A)));

    again.put(chunk(5, 5));
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    assertEquals(1, file(A).chunks().size());
  }

  @Test
  void aBlockingSaveGivesUpAtItsDeadline() throws Exception {
    caches.load(A, "a", "NORMAL").put(chunk(0, 0));
    CountDownLatch release = holdWriter();
    assertFalse(caches.saveAllBlocking(Duration.ofMillis(200)));
    assertEquals(List.of("지도 캐시 저장을 완료하지 못했습니다: TimeoutException"), warnings);
    assertFalse(caches.saveAllBlocking(Duration.ZERO));
    release.countDown();
    assertTrue(caches.saveAllBlocking(Duration.ofSeconds(10)));
    assertEquals(1, file(A).revision());
  }

  @Test
  void aFailedWriteIsWarnedAndTriedAgainLater() throws Exception {
    caches.load(A, "Alpha", "NORMAL").put(chunk(0, 0));
    // A folder where the file belongs cannot be replaced by the rename.
    Files.createDirectories(caches.fileFor(A).resolve("blocker"));
    caches.saveAsync(A);
    drain();
    assertEquals(1, warnings.size());
    assertTrue(warnings.get(0).startsWith("지도 캐시 저장 실패 (Alpha): "), warnings.get(0));
    assertEquals(0, caches.waitingWriterTasks());

    Files.delete(caches.fileFor(A).resolve("blocker"));
    Files.delete(caches.fileFor(A));
    caches.saveAllAsync();
    drain();
    assertEquals(1, file(A).revision());
  }

  @Test
  void viewsAreSortedByNameAndTheWriterIsADaemon() throws Exception {
    caches.load(A, "zeta", "NORMAL");
    caches.load(B, "Alpha", "NORMAL");
    caches.load(UUID.randomUUID(), "beta", "NORMAL");
    assertEquals(List.of("Alpha", "beta", "zeta"),
        caches.views().stream().map(WorldCache.CacheView::worldName).toList());
    Thread[] writer = new Thread[1];
    caches.onWriter(() -> writer[0] = Thread.currentThread()).get(10, TimeUnit.SECONDS);
    assertEquals("EmberkeepMap-CacheWriter", writer[0].getName());
    assertTrue(writer[0].isDaemon());
  }
}
