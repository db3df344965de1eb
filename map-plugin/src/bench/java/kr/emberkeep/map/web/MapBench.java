package kr.emberkeep.map.web;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.UUID;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import kr.emberkeep.map.cache.CacheRepository;
import kr.emberkeep.map.cache.ChunkSnapshot;
import kr.emberkeep.map.cache.MapSample;
import kr.emberkeep.map.cache.MaterialPalette;
import kr.emberkeep.map.cache.WorldCache;
import kr.emberkeep.map.state.MapDataService;

/**
 * The map's tiles under load, in one run: the tile answer (a 256 x 256 block tile at step 4, its text built)
 * over caches of 1,024 to 16,384 chunks, and the HTTP answers under 50 loopback clients of such tiles against
 * the page made as large as a tile's answer, turn about. Run through build/bench/map_bench.
 */
public final class MapBench {
  static final UUID WORLD = UUID.fromString("0f8fad5b-d9cb-469f-a165-70867728950e");
  static final int STEP = 4;
  static final int TILE = 256;
  static final int CLIENTS = 50;
  static final int REQUESTS_PER_CLIENT = 40;

  public static void main(String[] args) throws Exception {
    Path folder = Files.createTempDirectory("ek-map-bench");
    CacheRepository caches = new CacheRepository(folder, warning -> {});
    try {
      MapDataService service = new MapDataService(caches, STEP, () -> {}, world -> {}, world -> {});
      WorldCache cache = caches.load(WORLD, "world", "NORMAL");
      int side = 0;
      System.out.println("tile answer (256 x 256 blocks, step 4, 4,096 samples):");
      for (int chunks : new int[] {1024, 4096, 16384}) {
        side = fill(cache, side, (int) Math.sqrt(chunks));
        double[] micros = tileTimes(service, side, 2000);
        System.out.printf("  %6d chunks: median %.3f ms, mean %.3f ms%n", chunks, percentile(micros, 50) / 1000,
            Arrays.stream(micros).average().orElse(0) / 1000);
      }
      int tileBytes = service.viewport(WORLD, 0, TILE - 1, 0, TILE - 1, STEP).orElseThrow().json()
          .getBytes(StandardCharsets.UTF_8).length;
      MapHttpServer server = new MapHttpServer(
          new MapHttpServer.Settings("127.0.0.1", 0, false, "", false, 100_000_000), service, "x".repeat(tileBytes),
          warning -> System.out.println("warning: " + warning));
      server.start();
      try {
        System.out.printf("HTTP, %d loopback clients, %d requests each, answers of %,d bytes, %d chunks cached:%n",
            CLIENTS, REQUESTS_PER_CLIENT, tileBytes, side * side);
        for (int round = 0; round < 2; round++) {
          Load tiles = load(server.port(), side, false);
          Load page = load(server.port(), side, true);
          System.out.printf("  tiles %.0f/s (median %.1f ms), same-size page %.0f/s (median %.1f ms): ratio %.2f%n",
              tiles.perSecond, tiles.medianMillis, page.perSecond, page.medianMillis,
              tiles.perSecond / page.perSecond);
        }
      } finally {
        server.close();
      }
    } finally {
      caches.close();
    }
  }

  /** Grows the explored square from `from` to `to` chunks a side, every chunk sampled at the base step. */
  static int fill(WorldCache cache, int from, int to) {
    for (int x = 0; x < to; x++) {
      for (int z = 0; z < to; z++) {
        if (x < from && z < from) {
          continue;
        }
        List<MapSample> samples = new ArrayList<>();
        for (int dx = 0; dx < 16; dx += STEP) {
          for (int dz = 0; dz < 16; dz += STEP) {
            String type = (x + z + dx) % 7 == 0 ? "WATER" : "GRASS_BLOCK";
            samples.add(new MapSample(x * 16 + dx, z * 16 + dz, 60 + (dz & 7), MaterialPalette.colorFor(type), type));
          }
        }
        cache.put(new ChunkSnapshot(x, z, 1, samples));
      }
    }
    return to;
  }

  /** The tile at position i of a walk over the explored square, in blocks. */
  static int[] tileAt(int side, int i) {
    int tiles = side * 16 / TILE;
    return new int[] {(i % tiles) * TILE, ((i / tiles) % tiles) * TILE};
  }

  static double[] tileTimes(MapDataService service, int side, int count) {
    for (int i = 0; i < count; i++) {
      int[] at = tileAt(side, i);
      service.viewport(WORLD, at[0], at[0] + TILE - 1, at[1], at[1] + TILE - 1, STEP).orElseThrow().json();
    }
    double[] micros = new double[count];
    for (int i = 0; i < count; i++) {
      int[] at = tileAt(side, i * 7);
      long start = System.nanoTime();
      String json = service.viewport(WORLD, at[0], at[0] + TILE - 1, at[1], at[1] + TILE - 1, STEP)
          .orElseThrow().json();
      micros[i] = (System.nanoTime() - start) / 1000.0;
      if (json.length() < 1000) {
        throw new IllegalStateException("an empty tile");
      }
    }
    return micros;
  }

  record Load(double perSecond, double medianMillis) {}

  /** Fifty clients, each from its own loopback address, each sending its requests one after another. */
  static Load load(int port, int side, boolean page) throws Exception {
    double[] millis = new double[CLIENTS * REQUESTS_PER_CLIENT];
    AtomicInteger failures = new AtomicInteger();
    CountDownLatch ready = new CountDownLatch(CLIENTS);
    CountDownLatch go = new CountDownLatch(1);
    List<Thread> threads = new ArrayList<>();
    for (int c = 0; c < CLIENTS; c++) {
      int client = c;
      InetAddress from = InetAddress.getByName("127.0.1." + (client + 1));
      Thread thread = new Thread(() -> {
        ready.countDown();
        try {
          go.await();
          for (int r = 0; r < REQUESTS_PER_CLIENT; r++) {
            int[] at = tileAt(side, client * REQUESTS_PER_CLIENT + r);
            String target = page ? "/" : "/api/tile?world=" + WORLD + "&x=" + at[0] + "&z=" + at[1] + "&size="
                + TILE + "&step=" + STEP;
            long start = System.nanoTime();
            if (!ok(port, from, target)) {
              failures.incrementAndGet();
            }
            millis[client * REQUESTS_PER_CLIENT + r] = (System.nanoTime() - start) / 1e6;
          }
        } catch (InterruptedException e) {
          Thread.currentThread().interrupt();
        }
      });
      threads.add(thread);
      thread.start();
    }
    ready.await();
    long start = System.nanoTime();
    go.countDown();
    for (Thread thread : threads) {
      thread.join();
    }
    double seconds = (System.nanoTime() - start) / 1e9;
    if (failures.get() > 0) {
      System.out.println("  " + failures.get() + " requests failed");
    }
    return new Load(millis.length / seconds, percentile(millis, 50));
  }

  static boolean ok(int port, InetAddress from, String target) {
    try (Socket socket = new Socket()) {
      socket.bind(new InetSocketAddress(from, 0));
      socket.connect(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 5000);
      socket.setSoTimeout(10_000);
      OutputStream out = socket.getOutputStream();
      out.write(("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n")
          .getBytes(StandardCharsets.ISO_8859_1));
      out.flush();
      InputStream in = socket.getInputStream();
      byte[] buffer = new byte[65536];
      int first = in.read(buffer);
      boolean ok = first > 12 && new String(buffer, 0, 12, StandardCharsets.ISO_8859_1).equals("HTTP/1.1 200");
      while (in.read(buffer) >= 0) {
        // Read the whole answer, as a browser does.
      }
      return ok;
    } catch (IOException e) {
      return false;
    }
  }

  static double percentile(double[] values, int percent) {
    double[] sorted = values.clone();
    Arrays.sort(sorted);
    return sorted[Math.min(sorted.length - 1, sorted.length * percent / 100)];
  }

  private MapBench() {}
}
