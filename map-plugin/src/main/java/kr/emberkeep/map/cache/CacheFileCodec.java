package kr.emberkeep.map.cache;

import java.io.BufferedReader;
import java.io.BufferedWriter;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.ByteBuffer;
import java.nio.channels.Channels;
import java.nio.channels.FileChannel;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.regex.Pattern;

/**
 * A world's map cache file: UTF-8 lines of tab-separated fields. Texts are stored as unpadded URL-safe Base64 of
 * their UTF-8 bytes so that no tab or line break can leak into a line.
 *
 * <pre>
 * EMBERKEEP_MAP_CACHE	1
 * WORLD	uuid	name	environment	revision	updatedAt	chunkCount
 * CHUNK	x	z	updatedAt
 * S	x	z	y	color	type
 * </pre>
 */
public final class CacheFileCodec {
  public static final int SCHEMA_VERSION = 1;
  public static final String HEADER = "EMBERKEEP_MAP_CACHE\t" + SCHEMA_VERSION;
  public static final long MAX_CACHE_BYTES = 536_870_912L;
  public static final int MAX_SAMPLES_PER_CHUNK = 256;

  private static final int MAX_NAME = 256;
  private static final int MAX_ENVIRONMENT = 64;
  private static final int MAX_COLOR = 32;
  private static final int MAX_TYPE = 128;
  private static final Pattern COLOR = Pattern.compile("#[0-9A-Fa-f]{6}");
  private static final Pattern DECIMAL = Pattern.compile("-?[0-9]+");

  private CacheFileCodec() {}

  /** Wraps the temporary file's stream; tests use it to make a write fail part way. */
  interface StreamFilter {
    OutputStream wrap(OutputStream out) throws IOException;
  }

  public static WorldCacheSnapshot read(Path path) throws IOException {
    BasicFileAttributes attributes =
        Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
    if (!attributes.isRegularFile()) {
      throw new CacheFormatException("cache path is not a regular file");
    }
    if (attributes.size() > MAX_CACHE_BYTES) {
      throw new CacheFormatException("cache file is too large");
    }
    var decoder = StandardCharsets.UTF_8
        .newDecoder()
        .onMalformedInput(CodingErrorAction.REPORT)
        .onUnmappableCharacter(CodingErrorAction.REPORT);
    // Opened without following links, so a link put in place after the check fails too.
    InputStream in = Files.newInputStream(path, StandardOpenOption.READ, LinkOption.NOFOLLOW_LINKS);
    try (BufferedReader reader = new BufferedReader(new InputStreamReader(in, decoder))) {
      return parse(reader);
    }
  }

  private static WorldCacheSnapshot parse(BufferedReader reader) throws IOException {
    if (!HEADER.equals(reader.readLine())) {
      throw new CacheFormatException("unsupported cache schema");
    }
    String metadata = reader.readLine();
    if (metadata == null) {
      throw new CacheFormatException("missing metadata");
    }
    String[] world = metadata.split("\t", -1);
    if (world.length != 7) {
      throw new CacheFormatException("invalid metadata");
    }
    if (!world[0].equals("WORLD")) {
      throw new CacheFormatException("missing world metadata");
    }
    UUID worldId;
    try {
      worldId = UUID.fromString(world[1]);
    } catch (IllegalArgumentException e) {
      throw new CacheFormatException("invalid world uuid");
    }
    String name = decode(world[2], MAX_NAME);
    String environment = decode(world[3], MAX_ENVIRONMENT);
    long revision = parseLong(world[4], "invalid revision");
    long updatedAt = parseLong(world[5], "invalid updatedAt");
    int chunkCount = parseInt(world[6], "invalid chunk count");
    if (revision < 0 || updatedAt < 0 || chunkCount < 0) {
      throw new CacheFormatException("negative cache metadata");
    }

    Map<Long, ChunkSnapshot> chunks = new LinkedHashMap<>();
    int chunkX = 0;
    int chunkZ = 0;
    long chunkUpdatedAt = 0;
    List<MapSample> samples = null;
    String line;
    while ((line = reader.readLine()) != null) {
      if (line.isBlank()) {
        continue;
      }
      String[] fields = line.split("\t", -1);
      switch (fields[0]) {
        case "CHUNK" -> {
          if (fields.length != 4) {
            throw new CacheFormatException("invalid chunk record");
          }
          if (samples != null) {
            store(chunks, new ChunkSnapshot(chunkX, chunkZ, chunkUpdatedAt, samples));
          }
          chunkX = parseInt(fields[1], "invalid chunk x");
          chunkZ = parseInt(fields[2], "invalid chunk z");
          chunkUpdatedAt = parseLong(fields[3], "invalid chunk updatedAt");
          samples = new ArrayList<>();
        }
        case "S" -> {
          if (fields.length != 6 || samples == null) {
            throw new CacheFormatException("sample without chunk");
          }
          if (samples.size() >= MAX_SAMPLES_PER_CHUNK) {
            throw new CacheFormatException("too many samples in chunk");
          }
          int x = parseInt(fields[1], "invalid sample x");
          int z = parseInt(fields[2], "invalid sample z");
          int y = parseInt(fields[3], "invalid sample y");
          String color = decode(fields[4], MAX_COLOR);
          String type = decode(fields[5], MAX_TYPE);
          if (Math.floorDiv(x, 16) != chunkX || Math.floorDiv(z, 16) != chunkZ) {
            throw new CacheFormatException("sample is outside its chunk");
          }
          if (!COLOR.matcher(color).matches()) {
            throw new CacheFormatException("invalid sample color");
          }
          samples.add(new MapSample(x, z, y, color, type));
        }
        default -> throw new CacheFormatException("unknown cache record");
      }
    }
    if (samples != null) {
      store(chunks, new ChunkSnapshot(chunkX, chunkZ, chunkUpdatedAt, samples));
    }
    if (chunks.size() != chunkCount) {
      throw new CacheFormatException("cache chunk count mismatch");
    }
    return new WorldCacheSnapshot(worldId, name, environment, revision, updatedAt, chunks);
  }

  private static void store(Map<Long, ChunkSnapshot> chunks, ChunkSnapshot chunk) throws CacheFormatException {
    if (chunks.putIfAbsent(chunk.key(), chunk) != null) {
      throw new CacheFormatException("duplicate chunk record");
    }
  }

  private static long parseLong(String text, String reason) throws CacheFormatException {
    if (DECIMAL.matcher(text).matches()) {
      try {
        return Long.parseLong(text);
      } catch (NumberFormatException e) {
        // out of range, refused below
      }
    }
    throw new CacheFormatException(reason);
  }

  private static int parseInt(String text, String reason) throws CacheFormatException {
    long value = parseLong(text, reason);
    if (value != (int) value) {
      throw new CacheFormatException(reason);
    }
    return (int) value;
  }

  private static String decode(String field, int limit) throws CacheFormatException {
    byte[] bytes;
    try {
      bytes = Base64.getUrlDecoder().decode(field);
    } catch (IllegalArgumentException e) {
      throw new CacheFormatException("invalid encoded text");
    }
    String text;
    try {
      text = StandardCharsets.UTF_8
          .newDecoder()
          .onMalformedInput(CodingErrorAction.REPORT)
          .onUnmappableCharacter(CodingErrorAction.REPORT)
          .decode(ByteBuffer.wrap(bytes))
          .toString();
    } catch (CharacterCodingException e) {
      throw new CacheFormatException("invalid cache value");
    }
    if (text.length() > limit || text.indexOf('\0') >= 0) {
      throw new CacheFormatException("encoded text is invalid or too long");
    }
    return text;
  }

  private static String encode(String text) {
    return Base64.getUrlEncoder().withoutPadding().encodeToString(text.getBytes(StandardCharsets.UTF_8));
  }

  /** Writes the file through a temporary file beside it, so the previous file stays whole on any failure. */
  public static void writeAtomic(Path path, WorldCacheSnapshot snapshot) throws IOException {
    writeAtomic(path, snapshot, out -> out);
  }

  static void writeAtomic(Path path, WorldCacheSnapshot snapshot, StreamFilter filter) throws IOException {
    Path target = path.toAbsolutePath().normalize();
    Path parent = target.getParent();
    if (parent == null || target.getFileName() == null) {
      throw new IOException("cache path has no parent");
    }
    Files.createDirectories(parent);
    Path temporary = parent.resolve(target.getFileName() + ".tmp-" + UUID.randomUUID());
    try {
      try (FileChannel channel = FileChannel.open(temporary, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE)) {
        Writer writer = new BufferedWriter(
            new OutputStreamWriter(filter.wrap(Channels.newOutputStream(channel)), StandardCharsets.UTF_8), 1 << 16);
        write(writer, snapshot);
        writer.flush();
        channel.force(true);
      }
      try {
        Files.move(temporary, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
      } catch (AtomicMoveNotSupportedException e) {
        Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING);
      }
    } finally {
      try {
        Files.deleteIfExists(temporary);
      } catch (IOException e) {
        // The write's own outcome stands; a stray temporary file is harmless.
      }
    }
  }

  private static void write(Writer writer, WorldCacheSnapshot snapshot) throws IOException {
    String end = System.lineSeparator();
    writer.write(HEADER);
    writer.write(end);
    writer.write(String.join(
        "\t",
        "WORLD",
        snapshot.worldId().toString(),
        encode(snapshot.worldName()),
        encode(snapshot.environment()),
        Long.toString(snapshot.revision()),
        Long.toString(snapshot.updatedAt()),
        Integer.toString(snapshot.chunks().size())));
    writer.write(end);
    for (ChunkSnapshot chunk : snapshot.chunks().values()) {
      writer.write("CHUNK\t" + chunk.chunkX() + "\t" + chunk.chunkZ() + "\t" + chunk.updatedAt());
      writer.write(end);
      for (MapSample sample : chunk.samples()) {
        writer.write("S\t" + sample.x() + "\t" + sample.z() + "\t" + sample.y() + "\t" + encode(sample.color()) + "\t"
            + encode(sample.type()));
        writer.write(end);
      }
    }
  }
}
