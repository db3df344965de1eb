package kr.emberkeep.map.state;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import kr.emberkeep.map.Json;
import kr.emberkeep.map.cache.MapSample;
import kr.emberkeep.map.cache.WorldCache;

/**
 * Writes a viewport answer straight into UTF-8 bytes. A tile holds thousands of samples but only a handful of
 * colours and material names: each text is quoted and encoded once per answer.
 */
final class ViewportJson {
  private static final byte[] FIRST_X = asciiBytes("{\"x\":");
  private static final byte[] NEXT_X = asciiBytes(",{\"x\":");
  private static final byte[] Z = asciiBytes(",\"z\":");
  private static final byte[] Y = asciiBytes(",\"y\":");
  private static final byte[] COLOR = asciiBytes(",\"color\":");
  private static final byte[] TYPE = asciiBytes(",\"type\":");
  private static final byte[] END = asciiBytes("}");
  private final Map<String, byte[]> quoted = new HashMap<>();
  private byte[] out;
  private int size;

  private ViewportJson(int capacity) {
    out = new byte[capacity];
  }

  static byte[] write(UUID world, WorldCache.Stamp stamp, int minX, int maxX, int minZ, int maxZ, int step,
      List<WorldCache.Selected> selected, ChunkFragments fragments) {
    int count = 0;
    for (WorldCache.Selected chunk : selected) {
      count += chunk.samples().size();
    }
    ViewportJson json = new ViewportJson(256 + count * 64);
    json.ascii("{\"world\":").text(stamp.worldName())
        .ascii(",\"worldUuid\":").text(world.toString())
        .ascii(",\"revision\":").number(stamp.revision())
        .ascii(",\"minX\":").number(minX)
        .ascii(",\"maxX\":").number(maxX)
        .ascii(",\"minZ\":").number(minZ)
        .ascii(",\"maxZ\":").number(maxZ)
        .ascii(",\"step\":").number(step)
        .ascii(",\"truncated\":").ascii(count >= WorldCache.MAX_RESPONSE_SAMPLES ? "true" : "false")
        .ascii(",\"samples\":[");
    boolean first = true;
    for (WorldCache.Selected chunk : selected) {
      if (!first) {
        json.ascii(",");
      }
      first = false;
      if (chunk.whole()) {
        json.bytes(fragments.of(chunk.chunk(), whole -> samples(whole.samples())));
      } else {
        json.samples(chunk.samples(), json.size);
      }
    }
    json.ascii("]}");
    return Arrays.copyOf(json.out, json.size);
  }

  /** The samples as objects separated by commas, without brackets. */
  static byte[] samples(List<MapSample> samples) {
    ViewportJson json = new ViewportJson(samples.size() * 64);
    json.samples(samples, 0);
    return Arrays.copyOf(json.out, json.size);
  }

  private void samples(List<MapSample> samples, int start) {
    for (MapSample sample : samples) {
      bytes(size == start ? FIRST_X : NEXT_X).number(sample.x())
          .bytes(Z).number(sample.z())
          .bytes(Y).number(sample.y())
          .bytes(COLOR).text(sample.color())
          .bytes(TYPE).text(sample.type())
          .bytes(END);
    }
  }

  private static byte[] asciiBytes(String text) {
    return text.getBytes(StandardCharsets.US_ASCII);
  }

  private ViewportJson text(String text) {
    byte[] bytes = quoted.get(text);
    if (bytes == null) {
      bytes = Json.quote(text).getBytes(StandardCharsets.UTF_8);
      quoted.put(text, bytes);
    }
    return bytes(bytes);
  }

  private ViewportJson bytes(byte[] bytes) {
    room(bytes.length);
    System.arraycopy(bytes, 0, out, size, bytes.length);
    size += bytes.length;
    return this;
  }

  /** A text of ASCII characters only. */
  private ViewportJson ascii(String text) {
    room(text.length());
    for (int i = 0; i < text.length(); i++) {
      out[size++] = (byte) text.charAt(i);
    }
    return this;
  }

  private ViewportJson number(long value) {
    room(20);
    if (value < 0) {
      out[size++] = '-';
    }
    // Digits of the magnitude, written from the end; the negated value keeps Long.MIN_VALUE in range.
    long rest = value < 0 ? value : -value;
    int digits = 1;
    for (long probe = rest / 10; probe != 0; probe /= 10) {
      digits++;
    }
    for (int i = size + digits - 1; i >= size; i--) {
      out[i] = (byte) ('0' - rest % 10);
      rest /= 10;
    }
    size += digits;
    return this;
  }

  private void room(int more) {
    if (size + more > out.length) {
      out = Arrays.copyOf(out, Math.max(out.length * 2, size + more));
    }
  }
}
