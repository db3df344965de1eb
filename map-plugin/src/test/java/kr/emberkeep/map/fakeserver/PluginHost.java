package kr.emberkeep.map.fakeserver;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.stream.Stream;
import kr.emberkeep.map.fake.FakeWorld;
import org.bukkit.event.player.PlayerJoinEvent;
import org.bukkit.event.player.PlayerQuitEvent;
import org.bukkit.plugin.java.JavaPlugin;

/**
 * Runs the jars of a server folder's plugins folder on the fake server, with one world and a main thread that
 * ticks 20 times a second. The console stand-in of the desktop's tests starts it by reflection and hands it the
 * players that join and leave; all of that runs on the main thread.
 */
public final class PluginHost {
  private final FakeServer server = new FakeServer();
  private final FakeWorld world = FakeWorld.grassy("world");
  private final List<JavaPlugin> plugins = new ArrayList<>();
  private final ConcurrentLinkedQueue<Runnable> work = new ConcurrentLinkedQueue<>();
  private final Thread mainThread;
  private volatile boolean running = true;

  private PluginHost(Path serverFolder) throws Exception {
    world.loadChunk(0, 0);
    world.loadChunk(1, 0);
    server.addWorld(world);
    Path folder = serverFolder.resolve("plugins");
    List<Path> jars;
    try (Stream<Path> entries = Files.list(folder)) {
      jars = entries.filter(p -> p.getFileName().toString().endsWith(".jar")).sorted().toList();
    }
    for (Path jar : jars) {
      JavaPlugin plugin = server.load(jar, folder);
      plugin.setEnabled(true);
      plugins.add(plugin);
    }
    mainThread = new Thread(this::tickLoop, "Server thread");
    mainThread.setDaemon(true);
    mainThread.start();
  }

  /** Loads and enables every jar of `serverFolder`/plugins, in name order. */
  public static PluginHost start(Path serverFolder) throws Exception {
    return new PluginHost(serverFolder);
  }

  /** What the plugins logged so far, as "LEVEL message". */
  public List<String> log() {
    return server.log();
  }

  public void join(String name) {
    work.add(() -> {
      FakePlayer player = FakePlayer.at(name, world, 8.5, 64, -3.5);
      server.join(player);
      server.fire(new PlayerJoinEvent(player));
    });
  }

  public void leave(String name) {
    work.add(() -> server.getOnlinePlayers().stream().filter(p -> p.getName().equals(name)).findFirst()
        .ifPresent(player -> {
          server.quit(player);
          server.fire(new PlayerQuitEvent(player));
        }));
  }

  /** Disables the plugins in reverse order on the calling thread, once the main thread has stopped. */
  public void stop() throws InterruptedException {
    running = false;
    mainThread.join(5000);
    for (int i = plugins.size() - 1; i >= 0; i--) {
      plugins.get(i).setEnabled(false);
    }
  }

  private void tickLoop() {
    // Bounded by the server's life: it ends with stop() or with the process.
    while (running) {
      for (Runnable next = work.poll(); next != null; next = work.poll()) {
        next.run();
      }
      server.scheduler().tick(1);
      try {
        Thread.sleep(50);
      } catch (InterruptedException e) {
        return;
      }
    }
  }

}
