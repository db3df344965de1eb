package kr.emberkeep.map.fakeserver;

import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.logging.Handler;
import java.util.logging.LogRecord;
import java.util.logging.Logger;
import org.bukkit.Server;
import org.bukkit.World;
import org.bukkit.entity.Player;
import org.bukkit.event.Cancellable;
import org.bukkit.event.Event;
import org.bukkit.event.EventHandler;
import org.bukkit.event.Listener;
import org.bukkit.plugin.Plugin;
import org.bukkit.plugin.PluginManager;
import org.bukkit.plugin.java.JavaPlugin;
import org.bukkit.scheduler.BukkitScheduler;
import org.yaml.snakeyaml.LoaderOptions;
import org.yaml.snakeyaml.Yaml;
import org.yaml.snakeyaml.constructor.SafeConstructor;

/**
 * A server on the compile-only layer: scripted worlds and players, a scheduler the test ticks, listeners called
 * by reflection, and a log that records "LEVEL message" lines. Plugins are loaded from their jar through the main
 * class of their plugin.yml.
 */
public final class FakeServer implements Server {
  private final List<World> worlds = new CopyOnWriteArrayList<>();
  private final List<Player> players = new CopyOnWriteArrayList<>();
  private final List<Listener> listeners = new CopyOnWriteArrayList<>();
  private final List<String> log = new CopyOnWriteArrayList<>();
  private final FakeScheduler scheduler;
  private final boolean folia;
  private final Logger logger;
  private int maxPlayers = 20;

  public FakeServer(boolean folia) {
    this.folia = folia;
    scheduler = new FakeScheduler(folia);
    logger = Logger.getAnonymousLogger();
    logger.setUseParentHandlers(false);
    logger.addHandler(new Handler() {
      @Override
      public void publish(LogRecord record) {
        log.add(record.getLevel().getName() + " " + record.getMessage());
      }

      @Override
      public void flush() {}

      @Override
      public void close() {}
    });
  }

  public FakeServer() {
    this(false);
  }

  /** The plugin jar the build made. */
  public static Path builtJar() {
    return Path.of(System.getProperty("ek.map.jar", "build/EmberkeepMap.jar"));
  }

  /** Loads the jar's main class in its own class loader and gives it its data folder under pluginsFolder. */
  public JavaPlugin load(Path jar, Path pluginsFolder) throws Exception {
    PluginLoader loader = new PluginLoader(jar.toUri().toURL(), getClass().getClassLoader(), folia);
    Map<?, ?> descriptor;
    try (InputStream in = loader.getResourceAsStream("plugin.yml")) {
      descriptor = (Map<?, ?>) new Yaml(new SafeConstructor(new LoaderOptions()))
          .load(new String(in.readAllBytes(), StandardCharsets.UTF_8));
    }
    String name = descriptor.get("name").toString();
    Class<?> main = Class.forName(descriptor.get("main").toString(), true, loader);
    if (main.getClassLoader() != loader) {
      throw new AssertionError("the plugin class did not come from its jar");
    }
    JavaPlugin plugin = (JavaPlugin) main.getDeclaredConstructor().newInstance();
    plugin.init(this, name, pluginsFolder.resolve(name).toFile(), logger);
    return plugin;
  }

  /** Classes of the jar are taken from the jar first; the Folia marker is visible only on a Folia server. */
  private static final class PluginLoader extends URLClassLoader {
    private final boolean folia;

    PluginLoader(URL jar, ClassLoader parent, boolean folia) {
      super(new URL[] {jar}, parent);
      this.folia = folia;
    }

    @Override
    protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
      synchronized (getClassLoadingLock(name)) {
        if (name.startsWith("io.papermc.") && !folia) {
          throw new ClassNotFoundException(name);
        }
        Class<?> loaded = findLoadedClass(name);
        if (loaded == null && findResource(name.replace('.', '/') + ".class") != null) {
          loaded = findClass(name);
        }
        return loaded != null ? loaded : super.loadClass(name, resolve);
      }
    }
  }

  public List<String> log() {
    return log;
  }

  public FakeScheduler scheduler() {
    return scheduler;
  }

  public void addWorld(World world) {
    worlds.add(world);
  }

  public void removeWorld(World world) {
    worlds.remove(world);
  }

  public void join(Player player) {
    players.add(player);
  }

  public void quit(Player player) {
    players.remove(player);
  }

  public void setMaxPlayers(int value) {
    maxPlayers = value;
  }

  /**
   * Calls every registered handler whose parameter takes the event, as the server does: by priority, lowest first
   * and monitors last (listeners in their order of registration within one priority), and a handler declared
   * with ignoreCancelled not at all once a handler before it cancelled the event.
   */
  public void fire(Event event) {
    record Registered(Listener listener, Method method, EventHandler declared) {}
    List<Registered> handlers = new ArrayList<>();
    for (Listener listener : listeners) {
      for (Method method : listener.getClass().getMethods()) {
        EventHandler declared = method.getAnnotation(EventHandler.class);
        if (declared != null && method.getParameterCount() == 1 && method.getParameterTypes()[0].isInstance(event)) {
          handlers.add(new Registered(listener, method, declared));
        }
      }
    }
    handlers.sort(Comparator.comparing(handler -> handler.declared().priority()));
    for (Registered handler : handlers) {
      if (handler.declared().ignoreCancelled() && event instanceof Cancellable cancellable
          && cancellable.isCancelled()) {
        continue;
      }
      try {
        handler.method().invoke(handler.listener(), event);
      } catch (IllegalAccessException | InvocationTargetException e) {
        throw new AssertionError(e);
      }
    }
  }

  public List<Listener> listeners() {
    return listeners;
  }

  @Override
  public String getName() {
    return "Paper";
  }

  @Override
  public int getMaxPlayers() {
    return maxPlayers;
  }

  @Override
  public Collection<? extends Player> getOnlinePlayers() {
    return new ArrayList<>(players);
  }

  @Override
  public List<World> getWorlds() {
    return new ArrayList<>(worlds);
  }

  @Override
  public World getWorld(UUID uid) {
    return worlds.stream().filter(world -> world.getUID().equals(uid)).findFirst().orElse(null);
  }

  @Override
  public PluginManager getPluginManager() {
    return new PluginManager() {
      @Override
      public void registerEvents(Listener listener, Plugin plugin) {
        listeners.add(listener);
      }

      @Override
      public void disablePlugin(Plugin plugin) {
        if (plugin instanceof Listener listener) {
          listeners.remove(listener);
        }
        ((JavaPlugin) plugin).setEnabled(false);
      }
    };
  }

  @Override
  public BukkitScheduler getScheduler() {
    return scheduler;
  }

  public static String read(InputStream in) throws IOException {
    return new String(in.readAllBytes(), StandardCharsets.UTF_8);
  }
}
