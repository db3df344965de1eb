package kr.emberkeep.map;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;
import java.util.stream.Stream;
import org.bukkit.configuration.InvalidConfigurationException;
import org.bukkit.configuration.file.YamlConfiguration;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

class MapSettingsTest {
  private static final String RANGE = " 값이 안전 범위를 벗어나 ";
  private static final String BAD_ADDRESS = "bind-address가 올바르지 않아 127.0.0.1을 사용합니다.";

  record Loaded(MapSettings settings, List<String> warnings) {}

  static Loaded load(String yaml) {
    YamlConfiguration config = new YamlConfiguration();
    try {
      config.loadFromString(yaml);
    } catch (InvalidConfigurationException e) {
      throw new AssertionError(e);
    }
    List<String> warnings = new ArrayList<>();
    return new Loaded(MapSettings.load(config, warnings::add), warnings);
  }

  private static Arguments row(String yaml, Function<MapSettings, Object> field, Object expected, String... warnings) {
    return Arguments.of(yaml, field, expected, List.of(warnings));
  }

  static Stream<Arguments> values() {
    Function<MapSettings, Object> port = MapSettings::webPort;
    Function<MapSettings, Object> chunks = MapSettings::chunksPerTick;
    Function<MapSettings, Object> interval = MapSettings::cacheSaveIntervalSeconds;
    Function<MapSettings, Object> pending = MapSettings::maxPendingChunks;
    Function<MapSettings, Object> rate = MapSettings::requestsPerMinute;
    Function<MapSettings, Object> step = MapSettings::sampleStepBlocks;
    Function<MapSettings, Object> address = MapSettings::bindAddress;
    return Stream.of(
        row("web-port: 1", port, 1),
        row("web-port: 65535", port, 65535),
        row("web-port: 0", port, 8124, "web-port" + RANGE + "8124으로 조정했습니다."),
        // The default, not the nearest bound.
        row("web-port: 70000", port, 8124, "web-port" + RANGE + "8124으로 조정했습니다."),
        row("web-port: '8080'", port, 8124),
        row("web-port: eighty", port, 8124),
        row("web-port: 8124.5", port, 8124),
        row("chunks-per-tick: 1", chunks, 1),
        row("chunks-per-tick: 16", chunks, 16),
        row("chunks-per-tick: 17", chunks, 2, "chunks-per-tick" + RANGE + "2으로 조정했습니다."),
        row("chunks-per-tick: 0", chunks, 2, "chunks-per-tick" + RANGE + "2으로 조정했습니다."),
        row("cache-save-interval-seconds: 5", interval, 5),
        row("cache-save-interval-seconds: 600", interval, 600),
        row("cache-save-interval-seconds: 4", interval, 30, "cache-save-interval-seconds" + RANGE + "30으로 조정했습니다."),
        row("cache-save-interval-seconds: 601", interval, 30, "cache-save-interval-seconds" + RANGE + "30으로 조정했습니다."),
        row("max-pending-chunks: 64", pending, 64),
        row("max-pending-chunks: 16384", pending, 16384),
        row("max-pending-chunks: 63", pending, 2048, "max-pending-chunks" + RANGE + "2048으로 조정했습니다."),
        row("max-pending-chunks: 16385", pending, 2048, "max-pending-chunks" + RANGE + "2048으로 조정했습니다."),
        row("requests-per-minute: 30", rate, 30),
        row("requests-per-minute: 600", rate, 600),
        row("requests-per-minute: 10", rate, 120, "requests-per-minute" + RANGE + "120으로 조정했습니다."),
        row("requests-per-minute: 601", rate, 120, "requests-per-minute" + RANGE + "120으로 조정했습니다."),
        row("sample-step-blocks: 1", step, 1),
        row("sample-step-blocks: 16", step, 16),
        row("sample-step-blocks: 3", step, 4, "sample-step-blocks 값이 올바르지 않아 4로 조정했습니다."),
        row("sample-step-blocks: 32", step, 4, "sample-step-blocks 값이 올바르지 않아 4로 조정했습니다."),
        row("sample-step-blocks: many", step, 4),
        // Without public access the file's address is never used and never checked. Every address below is
        // refused or taken before any name lookup, so no test asks a resolver.
        row("bind-address: 0.0.0.0", address, "127.0.0.1"),
        row("bind-address: 224.0.0.1", address, "127.0.0.1"),
        row("public-access: true\nbind-address: 0.0.0.0", address, "0.0.0.0"),
        row("public-access: true\nbind-address: ' 192.168.1.20 '", address, "192.168.1.20"),
        row("public-access: true\nbind-address: '::1'", address, "0:0:0:0:0:0:0:1"),
        row("public-access: true\nbind-address: ''", address, "127.0.0.1"),
        row("public-access: true\nbind-address: 224.0.0.1", address, "127.0.0.1", BAD_ADDRESS),
        row("public-access: true\nbind-address: 'ff02::1'", address, "127.0.0.1", BAD_ADDRESS),
        row("public-access: true\nbind-address: 10.0.0.1/8", address, "127.0.0.1", BAD_ADDRESS),
        row("public-access: true\nbind-address: 'fe80::1%eth0'", address, "127.0.0.1", BAD_ADDRESS),
        row("public-access: true\nbind-address: " + "1".repeat(65), address, "127.0.0.1", BAD_ADDRESS),
        row("public-access: yes-please", MapSettings::publicAccess, false),
        row("web-enabled: false", MapSettings::webEnabled, false),
        row("web-enabled: 'false'", MapSettings::webEnabled, true),
        row("expose-player-coordinates: true", MapSettings::exposePlayerCoordinates, true),
        row("access-token: '  kept  '", MapSettings::accessToken, "kept"),
        row("access-token: 12345", MapSettings::accessToken, "12345"));
  }

  @ParameterizedTest
  @MethodSource("values")
  void readsBoundsAndWarns(String yaml, Function<MapSettings, Object> field, Object expected, List<String> warnings) {
    Loaded loaded = load(yaml);
    assertEquals(expected, field.apply(loaded.settings()), yaml);
    assertEquals(warnings, loaded.warnings(), yaml);
  }

  @Test
  void missingKeysAndThePackagedFileGiveTheDefaults() throws IOException {
    MapSettings defaults = new MapSettings(true, 8124, "127.0.0.1", false, "", false, 2, 4, 30, 2048, 120, false);
    assertEquals(new Loaded(defaults, List.of()), load(""));
    try (InputStream in = MapSettings.class.getResourceAsStream("/config.yml")) {
      assertEquals(new Loaded(defaults, List.of()), load(new String(in.readAllBytes(), StandardCharsets.UTF_8)));
    }
  }

  @Test
  void warningsComeInKeyOrder() {
    String yaml = String.join(
        "\n",
        "expose-player-coordinates: true",
        "bind-address: 224.0.0.1",
        "sample-step-blocks: 5",
        "requests-per-minute: 1",
        "max-pending-chunks: 1",
        "cache-save-interval-seconds: 1",
        "chunks-per-tick: 99",
        "web-port: -1",
        "public-access: true");
    assertEquals(
        List.of(
            "web-port" + RANGE + "8124으로 조정했습니다.",
            "chunks-per-tick" + RANGE + "2으로 조정했습니다.",
            "cache-save-interval-seconds" + RANGE + "30으로 조정했습니다.",
            "max-pending-chunks" + RANGE + "2048으로 조정했습니다.",
            "requests-per-minute" + RANGE + "120으로 조정했습니다.",
            "sample-step-blocks 값이 올바르지 않아 4로 조정했습니다.",
            BAD_ADDRESS),
        load(yaml).warnings());
  }

  @ParameterizedTest
  @ValueSource(ints = {0, 31})
  void aShortTokenIsReplacedWhenPublic(int length) {
    String yaml = "public-access: true\naccess-token: '" + "t".repeat(length) + "'";
    MapSettings first = load(yaml).settings();
    MapSettings second = load(yaml).settings();
    assertTrue(first.generatedToken());
    assertTrue(first.accessToken().matches("[A-Za-z0-9_-]{43}"), first.accessToken());
    assertNotEquals(first.accessToken(), second.accessToken());
    assertFalse(first.toString().contains(first.accessToken()));
  }

  @Test
  void aLongEnoughTokenOrAPrivateMapKeepsTheToken() {
    String token = "x".repeat(32);
    MapSettings kept = load("public-access: true\naccess-token: '" + token + "'").settings();
    assertEquals(token, kept.accessToken());
    assertFalse(kept.generatedToken());
    MapSettings privateMap = load("public-access: false\naccess-token: short").settings();
    assertEquals("short", privateMap.accessToken());
    assertFalse(privateMap.generatedToken());
  }
}
