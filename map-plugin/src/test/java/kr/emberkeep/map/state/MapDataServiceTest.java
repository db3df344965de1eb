package kr.emberkeep.map.state;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.UUID;
import kr.emberkeep.map.Json;
import kr.emberkeep.map.cache.CacheRepository;
import kr.emberkeep.map.cache.ChunkSnapshot;
import kr.emberkeep.map.cache.MapBounds;
import kr.emberkeep.map.cache.MapSample;
import kr.emberkeep.map.cache.WorldCache;
import kr.emberkeep.map.web.ApiPayload;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class MapDataServiceTest {
  static final UUID WORLD = UUID.fromString("0f0e0d0c-0b0a-4908-8706-050403020100");
  static final UUID PLAYER = UUID.fromString("12345678-1234-4234-8234-123456789abc");

  @TempDir Path dir;
  CacheRepository caches;
  final List<String> calls = new ArrayList<>();
  MapDataService service;

  @BeforeEach
  void open() throws IOException {
    caches = new CacheRepository(dir.resolve("cache"), warning -> {});
    service = new MapDataService(caches, 4, () -> calls.add("refresh"), world -> calls.add("clear " + world),
        world -> calls.add("rebuild " + world));
  }

  @AfterEach
  void close() {
    caches.close();
  }

  @Test
  void theFirstStateIsEmpty() throws IOException {
    long before = System.currentTimeMillis();
    MapDataService fresh = new MapDataService(caches, 4, () -> {}, world -> {}, world -> {});
    long after = System.currentTimeMillis();
    String prefix = "{\"apiVersion\":2,\"pluginVersion\":\"2.1.0\",\"serverName\":\"Minecraft Server\",\"online\":0,"
        + "\"maxPlayers\":0,\"players\":[],\"worlds\":[],\"cache\":{\"pendingChunks\":0,\"droppedChunks\":0},"
        + "\"generatedAt\":";
    String json = fresh.stateJson(true);
    assertTrue(json.startsWith(prefix) && json.endsWith("}"), json);
    long generatedAt = Long.parseLong(json.substring(prefix.length(), json.length() - 1));
    assertTrue(generatedAt >= before && generatedAt <= after);
  }

  @Test
  void statePayloadKeepsItsFieldOrderAndHidesCoordinatesWhenAsked() {
    PlayerView player = new PlayerView("Kim \"the\"\tbuilder\u0001", PLAYER, "월드", WORLD, -5, 64, 12);
    WorldView empty = new WorldView("nether", WORLD, "NETHER", 0, 0, 0, 0, 0, 0, MapBounds.none());
    WorldView mapped = new WorldView("월드", WORLD, "NORMAL", -8, 16, 42, 1700000000000L, 3, 48,
        new MapBounds(false, -32, 15, 0, 47));
    service.update(new StateSnapshot("Paper", 20, List.of(player), List.of(mapped, empty), 7, 3_000_000_000L, 99));

    String playerJson = "{\"name\":\"Kim \\\"the\\\"\\tbuilder\\u0001\",\"uuid\":\"" + PLAYER + "\",\"world\":\"월드\","
        + "\"worldUuid\":\"" + WORLD + "\"";
    String worlds = "[{\"name\":\"월드\",\"uuid\":\"" + WORLD + "\",\"environment\":\"NORMAL\",\"spawnX\":-8,"
        + "\"spawnZ\":16,\"revision\":42,\"updatedAt\":1700000000000,\"chunkCount\":3,\"sampleCount\":48,"
        + "\"bounds\":{\"minX\":-32,\"maxX\":15,\"minZ\":0,\"maxZ\":47}},"
        + "{\"name\":\"nether\",\"uuid\":\"" + WORLD + "\",\"environment\":\"NETHER\",\"spawnX\":0,\"spawnZ\":0,"
        + "\"revision\":0,\"updatedAt\":0,\"chunkCount\":0,\"sampleCount\":0,\"bounds\":null}]";
    String head = "{\"apiVersion\":2,\"pluginVersion\":\"2.1.0\",\"serverName\":\"Paper\",\"online\":1,\"maxPlayers\":20,"
        + "\"players\":[";
    String tail = "],\"worlds\":" + worlds + ",\"cache\":{\"pendingChunks\":7,\"droppedChunks\":3000000000},"
        + "\"generatedAt\":99}";
    assertEquals(head + playerJson + ",\"x\":-5,\"y\":64,\"z\":12}" + tail, service.stateJson(true));
    assertEquals(head + playerJson + "}" + tail, service.stateJson(false));
  }

  @ParameterizedTest
  @CsvSource(
      delimiter = '|',
      quoteCharacter = '\'',
      textBlock = """
          plain          | '"plain"'
          a"b            | '"a\\"b"'
          a\\b           | '"a\\\\b"'
          월드            | '"월드"'
          """)
  void quotesTexts(String text, String quoted) {
    assertEquals(quoted, Json.quote(text));
  }

  @Test
  void quotesControlCharacters() {
    assertEquals("null", Json.quote(null));
    assertEquals("\"\\b\\f\\n\\r\\t\\u0000\\u0001\\u001f\u007f\"", Json.quote("\b\f\n\r\t\u0000\u0001\u001f\u007f"));
  }

  @ParameterizedTest
  @CsvSource({
    "4, 0, 255, 0, 255, 4, 4",
    "4, 0, 255, 0, 255, 6, 8",
    "4, 0, 255, 0, 255, 1, 4",
    "4, 0, 4095, 0, 4095, 8, 12",
    "4, -30000000, 30000000, -30000000, 30000000, 1, 8192",
    "1, -30000000, 30000000, -30000000, 30000000, 8192, 8192",
    "16, 0, 0, 0, 0, 1, 16",
    "2, 0, 0, 0, 0, 3, 4",
    "16, 0, 15, 0, 15, 8190, 8192",
    "1, 0, 345, 0, 345, 1, 1",
    "1, 0, 345, 0, 346, 1, 2",
  })
  void effectiveStepBoundsTheAnswer(int base, int minX, int maxX, int minZ, int maxZ, int requested, int expected) {
    assertEquals(expected, MapDataService.effectiveStep(base, minX, maxX, minZ, maxZ, requested));
  }

  static ChunkSnapshot chunk(int chunkX, int chunkZ) {
    List<MapSample> samples = new ArrayList<>();
    for (int dx = 0; dx < 16; dx += 4) {
      for (int dz = 0; dz < 16; dz += 4) {
        samples.add(new MapSample(chunkX * 16 + dx, chunkZ * 16 + dz, 70, "#328e48", "GRASS_BLOCK"));
      }
    }
    return new ChunkSnapshot(chunkX, chunkZ, 1, samples);
  }

  @Test
  void viewportAnswersTheRectangleWithAnEtagOfItsKey() throws Exception {
    assertTrue(service.viewport(WORLD, 0, 100, 0, 100, 4).isEmpty());
    WorldCache cache = caches.load(WORLD, "Tab\tWorld", "NORMAL");
    cache.put(chunk(-1, 0));
    cache.put(chunk(0, 0));

    ApiPayload payload = service.viewport(WORLD, -8, 4, 0, 3, 8).orElseThrow();
    assertEquals("{\"world\":\"Tab\\tWorld\",\"worldUuid\":\"" + WORLD + "\",\"revision\":2,\"minX\":-8,\"maxX\":4,"
        + "\"minZ\":0,\"maxZ\":3,\"step\":8,\"truncated\":false,\"samples\":["
        + "{\"x\":-8,\"z\":0,\"y\":70,\"color\":\"#328e48\",\"type\":\"GRASS_BLOCK\"},"
        + "{\"x\":0,\"z\":0,\"y\":70,\"color\":\"#328e48\",\"type\":\"GRASS_BLOCK\"}]}", payload.json());
    byte[] digest = MessageDigest.getInstance("SHA-256")
        .digest((WORLD + ":2:-8:4:0:3:8").getBytes(StandardCharsets.UTF_8));
    assertEquals("\"" + HexFormat.of().formatHex(digest).substring(0, 24) + "\"", payload.etag());

    // The same request at the same revision, and a finer request that ends at the same step, share the tag.
    assertEquals(payload, service.viewport(WORLD, -8, 4, 0, 3, 8).orElseThrow());
    assertEquals(payload.etag(), service.viewport(WORLD, -8, 4, 0, 3, 7).orElseThrow().etag());
    assertNotEquals(payload.etag(), service.viewport(WORLD, -8, 4, 0, 4, 8).orElseThrow().etag());
    cache.put(chunk(5, 5));
    assertNotEquals(payload.etag(), service.viewport(WORLD, -8, 4, 0, 3, 8).orElseThrow().etag());
  }

  @Test
  void viewportTextQuotesEveryTextAndWritesEveryNumber() {
    // Texts the palette never gives, as a cache file may hold them, and numbers far from zero on both sides.
    WorldCache cache = caches.load(WORLD, "월드 \"1\"", "NORMAL");
    int west = -29_999_984;
    cache.put(new ChunkSnapshot(west / 16, 1_874_999, 1, List.of(
        new MapSample(west, 29_999_984, -64, "#ABCDEF", "잔디\t\"블록\"\u0001"),
        new MapSample(west, 29_999_992, 0, "#000000", "X\\Y"))));
    ApiPayload payload = service.viewport(WORLD, west, west + 15, 29_999_984, 29_999_999, 4).orElseThrow();
    assertEquals("{\"world\":\"월드 \\\"1\\\"\",\"worldUuid\":\"" + WORLD + "\",\"revision\":1,"
        + "\"minX\":-29999984,\"maxX\":-29999969,\"minZ\":29999984,\"maxZ\":29999999,\"step\":4,"
        + "\"truncated\":false,\"samples\":["
        + "{\"x\":-29999984,\"z\":29999984,\"y\":-64,\"color\":\"#ABCDEF\","
        + "\"type\":\"잔디\\t\\\"블록\\\"\\u0001\"},"
        + "{\"x\":-29999984,\"z\":29999992,\"y\":0,\"color\":\"#000000\",\"type\":\"X\\\\Y\"}]}",
        payload.json());
  }

  @Test
  void aResampledChunkIsWrittenAnewAndKeptTextsStayWithinTheirBudget() {
    WorldCache cache = caches.load(WORLD, "w", "NORMAL");
    cache.put(chunk(0, 0));
    String before = service.viewport(WORLD, 0, 15, 0, 15, 4).orElseThrow().json();
    assertEquals(before, service.viewport(WORLD, 0, 15, 0, 15, 4).orElseThrow().json(), "a kept text");
    List<MapSample> higher = new ArrayList<>();
    for (MapSample sample : chunk(0, 0).samples()) {
      higher.add(new MapSample(sample.x(), sample.z(), 71, sample.color(), sample.type()));
    }
    cache.put(new ChunkSnapshot(0, 0, 2, higher));
    String after = service.viewport(WORLD, 0, 15, 0, 15, 4).orElseThrow().json();
    assertEquals(before.replace("\"y\":70", "\"y\":71").replace("\"revision\":1", "\"revision\":2"), after);

    ChunkFragments fragments = new ChunkFragments(10_000);
    for (int i = 0; i < 100; i++) {
      ChunkSnapshot chunk = chunk(i, 0);
      assertEquals(new String(ViewportJson.samples(chunk.samples()), StandardCharsets.UTF_8),
          new String(fragments.of(chunk, c -> ViewportJson.samples(c.samples())), StandardCharsets.UTF_8));
      assertTrue(fragments.used() <= 10_000, "used " + fragments.used());
    }
  }

  @Test
  void anAnswerWrittenAfterTheMapMovedOnKeepsTheRevisionOfItsTag() {
    WorldCache cache = caches.load(WORLD, "w", "NORMAL");
    cache.put(chunk(0, 0));
    ApiPayload payload = service.viewport(WORLD, 0, 15, 0, 15, 4).orElseThrow();
    cache.put(chunk(0, 0)); // the text is written only now
    assertTrue(payload.json().contains("\"revision\":1,"), payload.json());
    assertNotEquals(payload.etag(), service.viewport(WORLD, 0, 15, 0, 15, 4).orElseThrow().etag());
  }

  @Test
  void aViewportAtTheLargestStepStillStopsAtTheSampleLimit() {
    // One sample every 8192 blocks, in a grid of more than 120,000 points.
    WorldCache cache = caches.load(WORLD, "w", "NORMAL");
    for (int i = 0; i < 347; i++) {
      for (int j = 0; j < 347; j++) {
        int x = (i - 173) * 8192;
        int z = (j - 173) * 8192;
        cache.put(new ChunkSnapshot(x / 16, z / 16, 1, List.of(new MapSample(x, z, 1, "#000000", "X"))));
      }
    }
    ApiPayload payload = service.viewport(WORLD, -30000000, 30000000, -30000000, 30000000, 1).orElseThrow();
    assertTrue(payload.json().contains("\"step\":8192,\"truncated\":true,"), payload.json().substring(0, 200));
    assertEquals(WorldCache.MAX_RESPONSE_SAMPLES, payload.json().split("\\{\"x\":", -1).length - 1);
  }

  @Test
  void clearAndRebuildGoToTheirHooksThenAskForARefresh() {
    service.clear(WORLD);
    service.rebuild(WORLD);
    assertEquals(List.of("clear " + WORLD, "refresh", "rebuild " + WORLD, "refresh"), calls);
  }
}
