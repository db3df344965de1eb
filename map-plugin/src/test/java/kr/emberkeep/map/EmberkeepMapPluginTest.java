package kr.emberkeep.map;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import java.util.zip.ZipFile;
import kr.emberkeep.map.cache.CacheFileCodec;
import kr.emberkeep.map.cache.WorldCacheSnapshot;
import kr.emberkeep.map.fake.FakeWorld;
import kr.emberkeep.map.fakeserver.FakePlayer;
import kr.emberkeep.map.fakeserver.FakeServer;
import org.bukkit.event.EventHandler;
import org.bukkit.event.EventPriority;
import org.bukkit.event.Listener;
import org.bukkit.event.player.PlayerJoinEvent;
import org.bukkit.event.world.WorldUnloadEvent;
import org.bukkit.plugin.java.JavaPlugin;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

class EmberkeepMapPluginTest {
  @TempDir Path plugins;

  static int freePort() throws IOException {
    try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
      return probe.getLocalPort();
    }
  }

  static String packaged(String entry) throws IOException {
    try (ZipFile jar = new ZipFile(FakeServer.builtJar().toFile());
        InputStream in = jar.getInputStream(jar.getEntry(entry))) {
      return FakeServer.read(in);
    }
  }

  Path config() {
    return plugins.resolve("EmberkeepMap/config.yml");
  }

  void writeConfig(String text) throws IOException {
    Files.createDirectories(config().getParent());
    Files.writeString(config(), text);
  }

  JavaPlugin enable(FakeServer server) throws Exception {
    JavaPlugin plugin = server.load(FakeServer.builtJar(), plugins);
    plugin.setEnabled(true);
    return plugin;
  }

  /** The whole answer to a GET from 127.0.0.1. */
  static String answer(int port, String path) throws IOException {
    try (Socket socket = new Socket(InetAddress.getLoopbackAddress(), port)) {
      socket.setSoTimeout(5000);
      socket.getOutputStream().write(("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n")
          .getBytes(StandardCharsets.ISO_8859_1));
      return new String(socket.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    }
  }

  static String get(int port, String path) throws IOException {
    String answer = answer(port, path);
    return answer.substring(answer.indexOf("\r\n\r\n") + 4);
  }

  static int status(int port, String path) throws IOException {
    return Integer.parseInt(answer(port, path).split(" ", 3)[1]);
  }

  @Test
  void firstEnableWritesThePackagedConfigurationUnchanged() throws Exception {
    FakeServer server = new FakeServer();
    JavaPlugin plugin = enable(server);
    // The file is written before the port is bound, so this holds even where 8124 is taken.
    assertEquals(packaged("config.yml"), Files.readString(config()));
    plugin.setEnabled(false);
  }

  @Test
  void keysMissingFromTheUsersFileAreAddedWithTheirDefaults() throws Exception {
    FakeServer server = new FakeServer();
    writeConfig("web-enabled: false\nsample-step-blocks: 8\n");
    JavaPlugin plugin = enable(server);
    String written = Files.readString(config());
    List<String> lines = List.of(written.split("\n"));
    for (String line : List.of("web-enabled: false", "web-port: 8124", "bind-address: 127.0.0.1",
        "access-token: ''", "sample-step-blocks: 8", "requests-per-minute: 120")) {
      assertTrue(lines.contains(line), written);
    }
    plugin.setEnabled(false);
  }

  static Stream<Arguments> configurations() {
    return Stream.of(
        Arguments.of("requests-per-minute: 10\n",
            List.of("WARNING requests-per-minute 값이 안전 범위를 벗어나 120으로 조정했습니다.",
                "INFO EmberkeepMap 2.1.0 지도: http://127.0.0.1:{port}/")),
        Arguments.of("sample-step-blocks: 3\nchunks-per-tick: 0\n",
            List.of("WARNING chunks-per-tick 값이 안전 범위를 벗어나 2으로 조정했습니다.",
                "WARNING sample-step-blocks 값이 올바르지 않아 4로 조정했습니다.",
                "INFO EmberkeepMap 2.1.0 지도: http://127.0.0.1:{port}/")),
        Arguments.of("public-access: false\nbind-address: 0.0.0.0\n",
            List.of("INFO public-access가 꺼져 있어 지도는 127.0.0.1에만 바인드됩니다.",
                "INFO EmberkeepMap 2.1.0 지도: http://127.0.0.1:{port}/")),
        Arguments.of("public-access: true\nbind-address: 224.0.0.1\n",
            List.of("WARNING bind-address가 올바르지 않아 127.0.0.1을 사용합니다.",
                "WARNING 외부 공개용 접근 토큰을 config.yml에 새로 생성했습니다.",
                "INFO EmberkeepMap 2.1.0 지도: http://127.0.0.1:{port}/",
                "WARNING 외부 지도 공개가 켜져 있습니다. access-token 값은 로그에 출력하지 않습니다.")));
  }

  @ParameterizedTest
  @MethodSource("configurations")
  void settingsAreBoundedLoggedAndBoundToLoopback(String yaml, List<String> expected) throws Exception {
    int port = freePort();
    writeConfig(yaml + "web-port: " + port + "\n");
    FakeServer server = new FakeServer();
    JavaPlugin plugin = enable(server);
    try {
      List<String> lines = new ArrayList<>();
      expected.forEach(line -> lines.add(line.replace("{port}", Integer.toString(port))));
      assertEquals(lines, server.log());
      assertTrue(get(port, "/api/state").startsWith("{\"apiVersion\":2,"), "answers on 127.0.0.1");
    } finally {
      plugin.setEnabled(false);
    }
  }

  @Test
  void aGeneratedTokenIsWrittenOnceNeverLoggedAndKept() throws Exception {
    writeConfig("public-access: true\naccess-token: ''\nweb-enabled: false\n");
    FakeServer server = new FakeServer();
    JavaPlugin plugin = enable(server);
    plugin.setEnabled(false);
    Matcher token = Pattern.compile("(?m)^access-token: (\\S+)$").matcher(Files.readString(config()));
    assertTrue(token.find(), Files.readString(config()));
    assertEquals(43, token.group(1).length());
    assertTrue(server.log().stream().noneMatch(line -> line.contains(token.group(1))));
    assertTrue(server.log().contains("WARNING 외부 공개용 접근 토큰을 config.yml에 새로 생성했습니다."));

    FakeServer again = new FakeServer();
    JavaPlugin second = enable(again);
    second.setEnabled(false);
    assertTrue(Files.readString(config()).contains("access-token: " + token.group(1) + "\n"));
    assertFalse(again.log().contains("WARNING 외부 공개용 접근 토큰을 config.yml에 새로 생성했습니다."));
  }

  @Test
  void foliaDisablesBeforeAnyFileExistsOrAnythingIsScheduled() throws Exception {
    // The jar declares Folia support so that Folia loads it; the plugin's own refusal must then come first,
    // before the global scheduler (which Folia refuses) or the data folder is touched.
    FakeServer server = new FakeServer(true);
    JavaPlugin plugin = enable(server);
    assertFalse(plugin.isEnabled());
    assertEquals(0, server.scheduler().scheduled(), "nothing scheduled");
    assertTrue(server.listeners().isEmpty(), "no listener registered");
    assertEquals(List.of("SEVERE EmberkeepMap 2.1.0은 Folia에서 아직 실제 검증되지 않아 안전을 위해 비활성화합니다."),
        server.log());
    try (Stream<Path> entries = Files.list(plugins)) {
      assertEquals(0, entries.count());
    }
  }

  @Test
  void aTakenPortFailsTheStartAndDisablesThePlugin() throws Exception {
    try (ServerSocket taken = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
      writeConfig("web-port: " + taken.getLocalPort() + "\n");
      FakeServer server = new FakeServer();
      JavaPlugin plugin = enable(server);
      assertFalse(plugin.isEnabled());
      assertEquals(1, server.log().size(), server.log().toString());
      assertTrue(server.log().get(0).startsWith("SEVERE EmberkeepMap을 시작할 수 없습니다: "), server.log().get(0));
      assertNotEquals("SEVERE EmberkeepMap을 시작할 수 없습니다: ", server.log().get(0));
      assertEquals(0, server.scheduler().pending(), "the stop cancelled every task");
      assertTrue(server.listeners().isEmpty());
    }
  }

  private static FakeWorld worldWithChunks(String name) {
    FakeWorld world = FakeWorld.grassy(name);
    world.loadChunk(0, 0);
    world.loadChunk(-1, 2);
    return world;
  }

  private WorldCacheSnapshot cacheFile(FakeWorld world) throws IOException {
    return CacheFileCodec.read(plugins.resolve("EmberkeepMap/cache/" + world.getUID() + ".ekmap"));
  }

  @Test
  void withoutTheWebMapCachesAreStillFilledAndSaved() throws Exception {
    writeConfig("web-enabled: false\n");
    FakeServer server = new FakeServer();
    FakeWorld world = worldWithChunks("world");
    server.addWorld(world);
    JavaPlugin plugin = enable(server);
    assertEquals(List.of("INFO EmberkeepMap 웹 지도가 config.yml에서 비활성화되어 있습니다."), server.log());
    server.scheduler().tick(1);
    plugin.setEnabled(false);
    WorldCacheSnapshot saved = cacheFile(world);
    assertEquals(2, saved.chunks().size());
    assertEquals(2, saved.revision());
  }

  @Test
  void disableFreesThePortWritesCachesAndTheNextEnableContinues() throws Exception {
    int port = freePort();
    writeConfig("web-port: " + port + "\nchunks-per-tick: 1\n");
    FakeServer server = new FakeServer();
    FakeWorld world = worldWithChunks("world");
    server.addWorld(world);
    JavaPlugin plugin = enable(server);
    server.scheduler().tick(2);
    FakePlayer steve = FakePlayer.at("steve", world, 1, 64, 1);
    server.join(steve);
    server.fire(new PlayerJoinEvent(steve)); // its refresh is cancelled by the stop
    plugin.setEnabled(false);
    try (ServerSocket free = new ServerSocket(port, 1, InetAddress.getByName("127.0.0.1"))) {
      assertEquals(port, free.getLocalPort());
    }
    assertEquals(2, cacheFile(world).revision());

    plugin.setEnabled(true);
    assertTrue(plugin.isEnabled(), server.log().toString());
    try {
      String state = get(port, "/api/state");
      assertTrue(state.contains("\"revision\":2,"), state);
      assertTrue(state.contains("\"chunkCount\":2,"), state);
      server.scheduler().tick(2); // the same chunks again: revisions move on from the saved one
      FakePlayer alex = FakePlayer.at("alex", world, 0, 64, 0);
      server.join(alex);
      server.fire(new PlayerJoinEvent(alex));
      server.scheduler().tick(1);
      String later = get(port, "/api/state");
      assertTrue(later.contains("\"revision\":4,"), later);
      assertTrue(later.contains("\"online\":2,"), "a join after the restart refreshes: " + later);
    } finally {
      plugin.setEnabled(false);
    }
  }

  @Test
  void manyJoinsInOneTickMakeOneRefreshAndTheStateIsSorted() throws Exception {
    int port = freePort();
    writeConfig("web-port: " + port + "\n");
    FakeServer server = new FakeServer();
    FakeWorld nether = FakeWorld.grassy("world_nether");
    FakeWorld overworld = FakeWorld.grassy("World");
    nether.setSpawn(10.5, 64, -3.5);
    server.addWorld(nether);
    server.addWorld(overworld);
    JavaPlugin plugin = enable(server);
    try {
      int before = server.scheduler().pending();
      for (int i = 0; i < 50; i++) {
        String name = switch (i) {
          case 0 -> "bob";
          case 1 -> "Alice";
          case 2 -> "carol";
          default -> "p" + (100 + i);
        };
        FakePlayer player = FakePlayer.at(name, nether, i + 0.5, 70, -i - 0.5);
        server.join(player);
        server.fire(new PlayerJoinEvent(player));
      }
      assertEquals(before + 1, server.scheduler().pending(), "one refresh for fifty joins");
      String stale = get(port, "/api/state");
      assertTrue(stale.contains("\"online\":0,"), stale);
      server.scheduler().tick(1);
      String state = get(port, "/api/state");
      assertTrue(state.contains("\"online\":50,\"maxPlayers\":20,"), state);
      assertTrue(state.indexOf("\"Alice\"") < state.indexOf("\"bob\"")
          && state.indexOf("\"bob\"") < state.indexOf("\"carol\"")
          && state.indexOf("\"carol\"") < state.indexOf("\"p103\""), state);
      assertTrue(state.contains("{\"name\":\"bob\",\"uuid\":"), state);
      assertTrue(state.contains(",\"x\":0,\"y\":70,\"z\":-1}"), state);
      String worlds = state.substring(state.indexOf("\"worlds\":"));
      assertTrue(worlds.indexOf("\"World\"") < worlds.indexOf("\"world_nether\""), state);
      assertTrue(state.contains("\"spawnX\":10,\"spawnZ\":-4,"), state);
      assertEquals(before, server.scheduler().pending());
      server.fire(new PlayerJoinEvent(FakePlayer.at("late", nether, 0, 0, 0)));
      assertEquals(before + 1, server.scheduler().pending(), "a refresh may be asked for again once it ran");
    } finally {
      plugin.setEnabled(false);
    }
  }

  /** Another plugin that keeps every world loaded, at a priority that runs after the map plugin registered. */
  public static final class KeepsWorlds implements Listener {
    @EventHandler(priority = EventPriority.HIGHEST)
    public void onWorldUnload(WorldUnloadEvent event) {
      event.setCancelled(true);
    }
  }

  @ParameterizedTest
  @CsvSource({"false, 404", "true, 200"})
  void aWorldUnloadDropsTheMapUnlessAnotherPluginCancelsIt(boolean cancelled, int viewportStatus) throws Exception {
    int port = freePort();
    writeConfig("web-port: " + port + "\n");
    FakeServer server = new FakeServer();
    FakeWorld world = worldWithChunks("world");
    server.addWorld(world);
    JavaPlugin plugin = enable(server);
    try {
      if (cancelled) {
        // Registered after the map plugin: only the order by priority lets it cancel before the map plugin sees it.
        server.getPluginManager().registerEvents(new KeepsWorlds(), plugin);
      }
      server.scheduler().tick(1);
      String viewport = "/api/viewport?world=" + world.getUID() + "&minX=-32&maxX=31&minZ=-32&maxZ=63&step=4";
      assertEquals(200, status(port, viewport));
      WorldUnloadEvent unload = new WorldUnloadEvent(world);
      server.fire(unload);
      assertEquals(cancelled, unload.isCancelled());
      if (!unload.isCancelled()) {
        server.removeWorld(world);
      } else {
        assertEquals(200, status(port, viewport), "a kept world keeps its map, also before any refresh");
      }
      server.scheduler().tick(20); // the periodic refresh, also when nothing asked for one
      assertEquals(viewportStatus, status(port, viewport));
      assertEquals(cancelled, get(port, "/api/state").contains("\"chunkCount\":2,"));
    } finally {
      plugin.setEnabled(false);
    }
  }

  @Test
  void aDisableWhileClientsDoNotReadLeavesNoThreadOfThePluginBehind() throws Exception {
    int port = freePort();
    writeConfig("web-port: " + port + "\nsample-step-blocks: 1\nchunks-per-tick: 16\n");
    FakeServer server = new FakeServer();
    FakeWorld world = FakeWorld.grassy("world");
    for (int x = 0; x < 20; x++) {
      for (int z = 0; z < 20; z++) {
        world.loadChunk(x, z);
      }
    }
    server.addWorld(world);
    JavaPlugin plugin = enable(server);
    List<Socket> stalled = new ArrayList<>();
    try {
      server.scheduler().tick(25);
      // 102,400 samples: an answer of megabytes, far more than the socket buffers between the two ends hold.
      byte[] request = ("GET /api/viewport?world=" + world.getUID() + "&minX=0&maxX=319&minZ=0&maxZ=319&step=1"
          + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n").getBytes(StandardCharsets.ISO_8859_1);
      for (int i = 0; i < 3; i++) {
        Socket socket = new Socket();
        socket.setReceiveBufferSize(1024);
        socket.connect(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 5000);
        socket.getOutputStream().write(request);
        stalled.add(socket);
      }
      List<Thread> writers = List.of();
      for (int i = 0; i < 200 && writers.size() < 2; i++) {
        Thread.sleep(50);
        writers = pluginThreads().stream().filter(EmberkeepMapPluginTest::waitsToWrite).toList();
      }
      assertEquals(2, writers.size(), "both serving threads wait for clients that do not read");
      ThreadMXBean cpu = ManagementFactory.getThreadMXBean();
      long[] before = writers.stream().mapToLong(t -> cpu.getThreadCpuTime(t.getId())).toArray();
      Thread.sleep(500);
      for (int i = 0; i < writers.size(); i++) {
        long used = cpu.getThreadCpuTime(writers.get(i).getId()) - before[i];
        assertTrue(used < TimeUnit.MILLISECONDS.toNanos(200), "a waiting writer used " + used / 1_000_000 + " ms");
      }
      plugin.setEnabled(false);
      long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(1);
      for (Thread thread : pluginThreads()) {
        thread.join(Math.max(1, TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime())));
        assertFalse(thread.isAlive(), thread.getName() + " outlived the disable");
      }
    } finally {
      plugin.setEnabled(false);
      for (Socket socket : stalled) {
        socket.close();
      }
    }
  }

  private static List<Thread> pluginThreads() {
    return Thread.getAllStackTraces().keySet().stream().filter(t -> t.getName().startsWith("EmberkeepMap")).toList();
  }

  /** True for a thread of the map server that waits in the system while it answers. */
  private static boolean waitsToWrite(Thread thread) {
    StackTraceElement[] stack = thread.getStackTrace();
    return thread.getName().equals("EmberkeepMap-HttpClient") && stack.length > 0 && stack[0].isNativeMethod()
        && Stream.of(stack).anyMatch(frame -> frame.getClassName().equals("kr.emberkeep.map.web.MapHttpServer"));
  }

  @Test
  void theMapPageIsServed() throws Exception {
    int port = freePort();
    writeConfig("web-port: " + port + "\n");
    FakeServer server = new FakeServer();
    JavaPlugin plugin = enable(server);
    try {
      assertEquals(packaged("web/map.html"), get(port, "/"));
    } finally {
      plugin.setEnabled(false);
    }
  }
}
