package kr.emberkeep.map.cache;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.FilterOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.RandomAccessFile;
import java.nio.charset.MalformedInputException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.stream.Collectors;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

class CacheFileCodecTest {
  @TempDir Path dir;

  static String b(String text) {
    return Base64.getUrlEncoder().withoutPadding().encodeToString(text.getBytes(StandardCharsets.UTF_8));
  }

  static byte[] resource(String name) throws IOException {
    try (InputStream in = CacheFileCodecTest.class.getResourceAsStream("/golden/" + name)) {
      return in.readAllBytes();
    }
  }

  static Map<Long, ChunkSnapshot> chunks(ChunkSnapshot... chunks) {
    Map<Long, ChunkSnapshot> map = new LinkedHashMap<>();
    for (ChunkSnapshot chunk : chunks) {
      map.put(chunk.key(), chunk);
    }
    return map;
  }

  static final WorldCacheSnapshot THREE_CHUNKS = new WorldCacheSnapshot(
      UUID.fromString("1b4e28ba-2fa1-11d2-883f-0016d3cca427"),
      "My\tWorld\n월드",
      "NORMAL",
      7,
      1_700_000_000_000L,
      chunks(
          new ChunkSnapshot(-1, -2, 1_700_000_000_001L, List.of(
              new MapSample(-16, -32, 64, "#328e48", "GRASS_BLOCK"),
              new MapSample(-13, -29, -3, "#2B78A6", "WATER"))),
          new ChunkSnapshot(0, 0, 1_700_000_000_002L, List.of()),
          new ChunkSnapshot(5, -1, 1_700_000_000_003L, List.of(new MapSample(80, -16, -64, "#666d68", "DEEPSLATE")))));

  static final WorldCacheSnapshot NO_CHUNKS = new WorldCacheSnapshot(
      UUID.fromString("00000000-0000-0000-0000-00000000000a"), "world_the_end", "THE_END", 0, 0, Map.of());

  static Stream<Arguments> goldenFiles() {
    return Stream.of(Arguments.of("three-chunks.ekmap", THREE_CHUNKS), Arguments.of("no-chunks.ekmap", NO_CHUNKS));
  }

  @ParameterizedTest
  @MethodSource("goldenFiles")
  void writesAndReadsTheGoldenFilesByteForByte(String name, WorldCacheSnapshot snapshot) throws IOException {
    Path file = dir.resolve("sub/dir").resolve(name);
    CacheFileCodec.writeAtomic(file, snapshot);
    assertArrayEquals(resource(name), Files.readAllBytes(file));
    try (Stream<Path> left = Files.list(file.getParent())) {
      assertEquals(List.of(file), left.toList());
    }

    Path golden = Files.write(dir.resolve("golden-" + name), resource(name));
    WorldCacheSnapshot read = CacheFileCodec.read(golden);
    assertEquals(snapshot, read);
    assertEquals(List.copyOf(snapshot.chunks().keySet()), List.copyOf(read.chunks().keySet()));
  }

  static final String HEADER = "EMBERKEEP_MAP_CACHE\t1";
  static final String UUID_TEXT = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";

  static String world(int chunkCount) {
    return "WORLD\t" + UUID_TEXT + "\t" + b("w") + "\t" + b("NORMAL") + "\t1\t2\t" + chunkCount;
  }

  static String sample(int x, int z, String color) {
    return "S\t" + x + "\t" + z + "\t70\t" + b(color) + "\t" + b("STONE");
  }

  /** Lines, each ended by a line feed. */
  static String lines(String... lines) {
    return Stream.of(lines).map(line -> line + "\n").collect(Collectors.joining());
  }

  interface Maker {
    void make(Path file) throws IOException;
  }

  static Maker text(String... lines) {
    String content = lines(lines);
    return file -> Files.writeString(file, content);
  }

  static Arguments damaged(String reason, Maker maker) {
    return Arguments.of(reason, maker);
  }

  static Stream<Arguments> damagedFiles() {
    String chunk = "CHUNK\t-1\t0\t5";
    String[] tooMany = Stream.concat(
            Stream.of(HEADER, world(1), "CHUNK\t0\t0\t5"),
            IntStream.range(0, 257).mapToObj(i -> sample(i % 16, i / 16 % 16, "#000000")))
        .toArray(String[]::new);
    return Stream.of(
        damaged("cache path is not a regular file", file -> Files.createDirectory(file)),
        damaged("cache path is not a regular file", file -> {
          Path real = Files.writeString(file.resolveSibling("real.ekmap"), lines(HEADER, world(0)));
          Files.createSymbolicLink(file, real);
        }),
        damaged("cache file is too large", file -> {
          try (RandomAccessFile sparse = new RandomAccessFile(file.toFile(), "rw")) {
            sparse.write(lines(HEADER, world(0)).getBytes(StandardCharsets.UTF_8));
            sparse.setLength(CacheFileCodec.MAX_CACHE_BYTES + 1);
          }
        }),
        damaged("unsupported cache schema", text(HEADER + " ", world(0))),
        damaged("unsupported cache schema", text("EMBERKEEP_MAP_CACHE\t2", world(0))),
        damaged("unsupported cache schema", file -> Files.write(file, new byte[0])),
        damaged("missing metadata", text(HEADER)),
        damaged("invalid metadata", text(HEADER, world(0) + "\textra")),
        damaged("invalid metadata", text(HEADER, "")),
        damaged("missing world metadata", text(HEADER, world(0).replace("WORLD", "WORLDS"))),
        damaged("invalid world uuid", text(HEADER, world(0).replace(UUID_TEXT, "not-a-uuid"))),
        damaged("invalid revision", text(HEADER, world(0).replace("\t1\t2\t", "\t1.5\t2\t"))),
        damaged("invalid revision", text(HEADER, world(0).replace("\t1\t2\t", "\t99999999999999999999\t2\t"))),
        damaged("invalid updatedAt", text(HEADER, world(0).replace("\t1\t2\t", "\t1\t+2\t"))),
        damaged("invalid chunk count", text(HEADER, world(0).replace("\t0", "\t2147483648"))),
        damaged("negative cache metadata", text(HEADER, world(-1))),
        damaged("negative cache metadata", text(HEADER, world(0).replace("\t1\t2\t", "\t-1\t2\t"))),
        damaged("invalid chunk record", text(HEADER, world(1), "CHUNK\t0\t0")),
        damaged("invalid chunk x", text(HEADER, world(1), "CHUNK\tx\t0\t5")),
        damaged("invalid chunk z", text(HEADER, world(1), "CHUNK\t0\t2147483648\t5")),
        damaged("invalid chunk updatedAt", text(HEADER, world(1), "CHUNK\t0\t0\t")),
        damaged("sample without chunk", text(HEADER, world(1), sample(0, 0, "#000000"), "CHUNK\t0\t0\t5")),
        damaged("sample without chunk", text(HEADER, world(1), "CHUNK\t0\t0\t5", "S\t0\t0\t70\t" + b("#000000"))),
        damaged("too many samples in chunk", text(tooMany)),
        damaged("invalid sample x", text(HEADER, world(1), chunk, "S\t-1x\t0\t70\t" + b("#000000") + "\t" + b("A"))),
        damaged("invalid sample z", text(HEADER, world(1), chunk, "S\t-16\t\t70\t" + b("#000000") + "\t" + b("A"))),
        damaged("invalid sample y", text(HEADER, world(1), chunk, "S\t-16\t0\ty\t" + b("#000000") + "\t" + b("A"))),
        damaged("sample is outside its chunk", text(HEADER, world(1), chunk, sample(0, 0, "#000000"))),
        damaged("sample is outside its chunk", text(HEADER, world(1), chunk, sample(-17, 0, "#000000"))),
        damaged("sample is outside its chunk", text(HEADER, world(1), chunk, sample(-16, 16, "#000000"))),
        damaged("invalid sample color", text(HEADER, world(1), chunk, sample(-16, 0, "red"))),
        damaged("invalid sample color", text(HEADER, world(1), chunk, sample(-16, 0, "#12345g"))),
        damaged("invalid sample color", text(HEADER, world(1), chunk, sample(-16, 0, "#1234567"))),
        damaged("unknown cache record", text(HEADER, world(1), chunk, "s\t-16\t0\t70\t" + b("#000000") + "\t" + b("A"))),
        damaged("duplicate chunk record", text(HEADER, world(2), "CHUNK\t3\t4\t5", "CHUNK\t3\t4\t6")),
        damaged("cache chunk count mismatch", text(HEADER, world(2), "CHUNK\t3\t4\t5")),
        damaged("cache chunk count mismatch", text(HEADER, world(0), "CHUNK\t3\t4\t5")),
        damaged("invalid encoded text", text(HEADER, world(0).replace(b("w"), "a*b"))),
        damaged("invalid encoded text", text(HEADER, world(0).replace(b("w"), "A"))),
        damaged("encoded text is invalid or too long", text(HEADER, world(0).replace(b("w"), b("a\0b")))),
        damaged("encoded text is invalid or too long", text(HEADER, world(0).replace(b("w"), b("n".repeat(257))))),
        damaged("encoded text is invalid or too long", text(HEADER, world(0).replace(b("NORMAL"), b("e".repeat(65))))),
        damaged("encoded text is invalid or too long",
            text(HEADER, world(1), chunk, "S\t-16\t0\t70\t" + b("#000000") + "\t" + b("T".repeat(129)))),
        damaged("invalid cache value",
            text(HEADER, world(0).replace(b("w"), Base64.getUrlEncoder().withoutPadding().encodeToString(new byte[] {(byte) 0xc3})))));
  }

  @ParameterizedTest
  @MethodSource("damagedFiles")
  void refusesADamagedFileWithItsReason(String reason, Maker maker) throws IOException {
    Path file = dir.resolve("broken.ekmap");
    maker.make(file);
    CacheFormatException e = assertThrows(CacheFormatException.class, () -> CacheFileCodec.read(file));
    assertEquals(reason, e.getMessage());
  }

  @Test
  void invalidUtf8InTheFileIsAnInputError() throws IOException {
    Path file = dir.resolve("latin1.ekmap");
    Files.write(file, (HEADER + "\nWORLD\t\u00e9\n").getBytes(StandardCharsets.ISO_8859_1));
    assertThrows(MalformedInputException.class, () -> CacheFileCodec.read(file));
  }

  @ParameterizedTest
  @ValueSource(strings = {"\n", "\r", "\r\n"})
  void acceptsAnyLineEndAndBlankLines(String end) throws IOException {
    String content = String.join(end, HEADER, world(2), "", "CHUNK\t-1\t0\t5", sample(-16, 0, "#00ff00"), " \t ",
        sample(-1, 15, "#ABCDEF"), "CHUNK\t0\t-1\t6", "") + end;
    Path file = Files.writeString(dir.resolve("ends.ekmap"), content);
    WorldCacheSnapshot read = CacheFileCodec.read(file);
    assertEquals(
        new WorldCacheSnapshot(UUID.fromString(UUID_TEXT), "w", "NORMAL", 1, 2, chunks(
            new ChunkSnapshot(-1, 0, 5, List.of(
                new MapSample(-16, 0, 70, "#00ff00", "STONE"), new MapSample(-1, 15, 70, "#ABCDEF", "STONE"))),
            new ChunkSnapshot(0, -1, 6, List.of()))),
        read);
  }

  @Test
  void aFullChunkOf256SamplesIsAccepted() throws IOException {
    String[] full = Stream.concat(
            Stream.of(HEADER, world(1), "CHUNK\t0\t0\t5"),
            IntStream.range(0, 256).mapToObj(i -> sample(i / 16, i % 16, "#000000")))
        .toArray(String[]::new);
    Path file = Files.writeString(dir.resolve("full.ekmap"), lines(full));
    assertEquals(256, CacheFileCodec.read(file).chunks().get(WorldCache.chunkKey(0, 0)).samples().size());
  }

  @Test
  void aFailedWriteLeavesTheOldFileAndNoTemporaryFile() throws IOException {
    Path file = dir.resolve(THREE_CHUNKS.worldId() + ".ekmap");
    CacheFileCodec.writeAtomic(file, NO_CHUNKS);
    byte[] before = Files.readAllBytes(file);
    IOException e = assertThrows(IOException.class, () -> CacheFileCodec.writeAtomic(file, THREE_CHUNKS, out -> failingAfter(out, 100)));
    assertEquals("disk full", e.getMessage());
    assertArrayEquals(before, Files.readAllBytes(file));
    try (Stream<Path> left = Files.list(dir)) {
      assertEquals(List.of(file), left.toList());
    }
  }

  /** A stream that takes `limit` bytes and then fails. */
  static OutputStream failingAfter(OutputStream out, int limit) {
    return new FilterOutputStream(out) {
      int written;

      @Override
      public void write(int b) throws IOException {
        if (++written > limit) {
          throw new IOException("disk full");
        }
        super.write(b);
      }

      @Override
      public void write(byte[] bytes, int offset, int length) throws IOException {
        for (int i = 0; i < length; i++) {
          write(bytes[offset + i]);
        }
      }
    };
  }
}
