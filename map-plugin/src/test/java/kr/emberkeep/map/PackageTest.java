package kr.emberkeep.map;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;
import kr.emberkeep.map.fakeserver.FakeServer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class PackageTest {
  static Path apiClasses() {
    return Path.of(System.getProperty("ek.map.api", "build/map-plugin/server-api-classes"));
  }

  static String entry(ZipFile jar, String name) throws IOException {
    try (InputStream in = jar.getInputStream(jar.getEntry(name))) {
      return new String(in.readAllBytes(), StandardCharsets.UTF_8);
    }
  }

  @Test
  void theJarHoldsTheManifestDescriptorConfigurationPageAndOwnClassesOnly() throws IOException {
    try (ZipFile jar = new ZipFile(FakeServer.builtJar().toFile())) {
      List<String> names = new ArrayList<>();
      jar.stream().map(ZipEntry::getName).forEach(names::add);
      assertEquals(List.of("META-INF/", "META-INF/MANIFEST.MF"), names.subList(0, 2));
      assertEquals("Manifest-Version: 1.0\nImplementation-Title: EmberkeepMap\nImplementation-Version: 2.1.0\n",
          entry(jar, "META-INF/MANIFEST.MF"));
      assertEquals("""
          name: EmberkeepMap
          version: '2.1.0'
          main: kr.emberkeep.map.EmberkeepMapPlugin
          api-version: '1.18'
          folia-supported: true
          description: Emberkeep lightweight explored-world map and local status bridge.
          author: Emberkeep
          website: https://emberkeep.example
          """, entry(jar, "plugin.yml"));
      assertEquals("""
          # Emberkeep 앱은 localhost 요청으로 항상 상태를 읽을 수 있습니다.
          web-enabled: true
          web-port: 8124
          bind-address: 127.0.0.1
          public-access: false

          # 외부 공개를 켜면 비어 있을 때 안전한 토큰이 자동 생성됩니다.
          access-token: ''
          expose-player-coordinates: false

          chunks-per-tick: 2
          sample-step-blocks: 4
          cache-save-interval-seconds: 30
          max-pending-chunks: 2048
          requests-per-minute: 120
          """, entry(jar, "config.yml"));
      assertTrue(entry(jar, "web/map.html").startsWith("<!doctype html>\n<html lang=\"ko\">"));
      for (String name : names) {
        boolean known = name.endsWith("/") || name.equals("META-INF/MANIFEST.MF") || name.equals("plugin.yml")
            || name.equals("config.yml") || name.equals("web/map.html")
            || (name.startsWith("kr/emberkeep/map/") && name.endsWith(".class"));
        assertTrue(known, "unexpected entry " + name);
      }
      assertTrue(names.contains("kr/emberkeep/map/EmberkeepMapPlugin.class"));
      assertTrue(names.contains("kr/emberkeep/map/web/MapHttpServer.class"));
    }
  }

  @Test
  void everyServerApiReferenceOfTheJarIsDeclaredByTheLayer() throws Exception {
    assertEquals(List.of(), ApiReferences.undeclared(FakeServer.builtJar(), apiClasses()));
  }

  @Test
  void theReferenceCheckFindsAnUndeclaredClassAndMember(@TempDir Path dir) throws Exception {
    Path sources = Files.createDirectories(dir.resolve("src/org/bukkit"));
    Files.writeString(sources.resolve("World.java"),
        "package org.bukkit; public interface World { String getName(); long getSeed(); }");
    Files.writeString(sources.resolve("Missing.java"), "package org.bukkit; public class Missing {}");
    Path fixture = Files.createDirectories(dir.resolve("src/fixture"));
    Files.writeString(fixture.resolve("Uses.java"), """
        package fixture;
        public class Uses {
          public static Object use(org.bukkit.World world) {
            return world.getName() + world.getSeed() + new org.bukkit.Missing();
          }
        }
        """);
    Path out = dir.resolve("out");
    JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
    assertEquals(0, javac.run(null, null, null, "-d", out.toString(), sources.resolve("World.java").toString(),
        sources.resolve("Missing.java").toString(), fixture.resolve("Uses.java").toString()));
    Path onlyFixture = Files.createDirectories(dir.resolve("fixture-classes/fixture"));
    Files.copy(out.resolve("fixture/Uses.class"), onlyFixture.resolve("Uses.class"));
    List<String> found = ApiReferences.undeclared(dir.resolve("fixture-classes"), apiClasses());
    assertTrue(found.contains("org/bukkit/World.getSeed:()J"), found.toString());
    assertTrue(found.contains("org/bukkit/Missing"), found.toString());
    assertTrue(found.stream().noneMatch(ref -> ref.contains("getName")), found.toString());
  }
}
