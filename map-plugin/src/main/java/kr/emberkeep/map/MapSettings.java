package kr.emberkeep.map;

import java.net.InetAddress;
import java.net.UnknownHostException;
import java.security.SecureRandom;
import java.util.Base64;
import java.util.function.Consumer;
import org.bukkit.configuration.file.FileConfiguration;

/** The plugin's settings, read once at start from config.yml. */
public record MapSettings(
    boolean webEnabled,
    int webPort,
    String bindAddress,
    boolean publicAccess,
    String accessToken,
    boolean exposePlayerCoordinates,
    int chunksPerTick,
    int sampleStepBlocks,
    int cacheSaveIntervalSeconds,
    int maxPendingChunks,
    int requestsPerMinute,
    boolean generatedToken) {

  public static final String LOOPBACK = "127.0.0.1";
  static final int MIN_TOKEN_LENGTH = 32;
  private static final int MAX_ADDRESS_LENGTH = 64;
  private static final SecureRandom RANDOM = new SecureRandom();

  /**
   * Reads the settings, replacing values outside their range by the key's default. Keys are read in a fixed order,
   * so the warnings come in that order.
   */
  public static MapSettings load(FileConfiguration config, Consumer<String> warning) {
    boolean publicAccess = config.getBoolean("public-access", false);
    int webPort = clamp(config, "web-port", 8124, 1, 65535, warning);
    int chunksPerTick = clamp(config, "chunks-per-tick", 2, 1, 16, warning);
    int saveInterval = clamp(config, "cache-save-interval-seconds", 30, 5, 600, warning);
    int maxPending = clamp(config, "max-pending-chunks", 2048, 64, 16384, warning);
    int requestsPerMinute = clamp(config, "requests-per-minute", 120, 30, 600, warning);
    int step = config.getInt("sample-step-blocks", 4);
    if (step != 1 && step != 2 && step != 4 && step != 8 && step != 16) {
      warning.accept("sample-step-blocks 값이 올바르지 않아 4로 조정했습니다.");
      step = 4;
    }
    String configuredAddress = text(config, "bind-address", LOOPBACK);
    String bindAddress = publicAccess ? validatedAddress(configuredAddress, warning) : LOOPBACK;
    String token = text(config, "access-token", "");
    boolean generated = false;
    if (publicAccess && token.length() < MIN_TOKEN_LENGTH) {
      token = newToken();
      generated = true;
    }
    boolean webEnabled = config.getBoolean("web-enabled", true);
    boolean exposeCoordinates = config.getBoolean("expose-player-coordinates", false);
    return new MapSettings(
        webEnabled,
        webPort,
        bindAddress,
        publicAccess,
        token,
        exposeCoordinates,
        chunksPerTick,
        step,
        saveInterval,
        maxPending,
        requestsPerMinute,
        generated);
  }

  private static int clamp(
      FileConfiguration config, String key, int def, int min, int max, Consumer<String> warning) {
    int value = config.getInt(key, def);
    if (value < min || value > max) {
      warning.accept(key + " 값이 안전 범위를 벗어나 " + def + "으로 조정했습니다.");
      return def;
    }
    return value;
  }

  private static String text(FileConfiguration config, String key, String def) {
    String value = config.getString(key, def);
    return value == null ? "" : value.trim();
  }

  /** The address to listen on when other machines may connect, in numeric form. */
  private static String validatedAddress(String text, Consumer<String> warning) {
    if (text.length() <= MAX_ADDRESS_LENGTH && !text.contains("/") && !text.contains("%")) {
      try {
        InetAddress address = InetAddress.getByName(text);
        if (!address.isMulticastAddress()) {
          return address.getHostAddress();
        }
      } catch (UnknownHostException | SecurityException e) {
        // refused below
      }
    }
    warning.accept("bind-address가 올바르지 않아 127.0.0.1을 사용합니다.");
    return LOOPBACK;
  }

  /** 32 random bytes as unpadded URL-safe Base64: 43 characters. */
  static String newToken() {
    byte[] bytes = new byte[32];
    RANDOM.nextBytes(bytes);
    return Base64.getUrlEncoder().withoutPadding().encodeToString(bytes);
  }

  @Override
  public String toString() {
    // The token stays out of logs and failure messages.
    return "MapSettings[webEnabled=" + webEnabled + ", webPort=" + webPort + ", bindAddress=" + bindAddress
        + ", publicAccess=" + publicAccess + ", exposePlayerCoordinates=" + exposePlayerCoordinates
        + ", chunksPerTick=" + chunksPerTick + ", sampleStepBlocks=" + sampleStepBlocks
        + ", cacheSaveIntervalSeconds=" + cacheSaveIntervalSeconds + ", maxPendingChunks=" + maxPendingChunks
        + ", requestsPerMinute=" + requestsPerMinute + ", generatedToken=" + generatedToken + "]";
  }
}
