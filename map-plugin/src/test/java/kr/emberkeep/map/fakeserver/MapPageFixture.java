package kr.emberkeep.map.fakeserver;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.UUID;
import java.util.concurrent.ConcurrentLinkedQueue;
import kr.emberkeep.map.fake.FakeWorld;
import org.bukkit.Material;
import org.bukkit.World;
import org.bukkit.event.player.PlayerJoinEvent;
import org.bukkit.event.player.PlayerQuitEvent;
import org.bukkit.plugin.java.JavaPlugin;

/**
 * The built plugin on the fake server, for the map page's browser tests: one world of known surface (sand in
 * chunk column x = 1, water in x = -1, grass elsewhere) with seven loaded chunks, ticked 20 times a second.
 *
 * <p>Arguments: the plugin jar, a plugins folder, and the lines of config.yml joined by "|". It prints "ready"
 * once the plugin is enabled and has sampled, then reads "join NAME X Z" and "quit NAME" lines until its input
 * ends.
 */
public final class MapPageFixture {
  private MapPageFixture() {}

  public static void main(String[] arguments) throws Exception {
    Path plugins = Path.of(arguments[1]);
    Files.createDirectories(plugins.resolve("EmberkeepMap"));
    Files.writeString(plugins.resolve("EmberkeepMap/config.yml"), arguments[2].replace('|', '\n') + "\n");
    FakeServer server = new FakeServer();
    FakeWorld world = new FakeWorld(UUID.fromString("6f1c2a8e-3b4d-4c5e-8f90-a1b2c3d4e5f6"), "world",
        World.Environment.NORMAL, (x, z) -> new FakeWorld.Top(64, x >= 16 && x < 32 ? Material.SAND
            : x < 0 && x >= -16 ? Material.WATER : Material.GRASS_BLOCK));
    for (int[] chunk : new int[][] {{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {0, -1}, {-1, 1}, {2, 0}}) {
      world.loadChunk(chunk[0], chunk[1]);
    }
    server.addWorld(world);
    JavaPlugin plugin = server.load(Path.of(arguments[0]), plugins);
    plugin.setEnabled(true);
    if (!plugin.isEnabled()) {
      System.out.println("failed " + server.log());
      return;
    }
    server.scheduler().tick(20);
    ConcurrentLinkedQueue<String> commands = new ConcurrentLinkedQueue<>();
    Thread main = new Thread(() -> {
      while (true) {
        for (String line = commands.poll(); line != null; line = commands.poll()) {
          run(server, world, line);
        }
        server.scheduler().tick(1);
        try {
          Thread.sleep(50);
        } catch (InterruptedException e) {
          return;
        }
      }
    }, "Server thread");
    main.setDaemon(true);
    main.start();
    System.out.println("ready");
    System.out.flush();
    BufferedReader input = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    for (String line = input.readLine(); line != null; line = input.readLine()) {
      commands.add(line);
    }
    main.interrupt();
    main.join(5000);
    plugin.setEnabled(false);
  }

  private static void run(FakeServer server, World world, String line) {
    String[] words = line.split(" ");
    if (words[0].equals("join")) {
      String name = String.join(" ", java.util.Arrays.copyOfRange(words, 1, words.length - 2));
      FakePlayer player = FakePlayer.at(name, world, Double.parseDouble(words[words.length - 2]), 64,
          Double.parseDouble(words[words.length - 1]));
      server.join(player);
      server.fire(new PlayerJoinEvent(player));
    } else if (words[0].equals("quit")) {
      String name = line.substring("quit ".length());
      server.getOnlinePlayers().stream().filter(p -> p.getName().equals(name)).findFirst().ifPresent(player -> {
        server.quit(player);
        server.fire(new PlayerQuitEvent(player));
      });
    }
  }
}
