package kr.emberkeep.map;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.UUID;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.logging.Logger;
import kr.emberkeep.map.cache.CacheRepository;
import kr.emberkeep.map.cache.ChunkQueue;
import kr.emberkeep.map.cache.ChunkRef;
import kr.emberkeep.map.cache.ChunkSampler;
import kr.emberkeep.map.cache.WorldCache;
import kr.emberkeep.map.state.MapDataService;
import kr.emberkeep.map.state.PlayerView;
import kr.emberkeep.map.state.StateSnapshot;
import kr.emberkeep.map.state.WorldView;
import kr.emberkeep.map.web.MapHttpServer;
import org.bukkit.Chunk;
import org.bukkit.Location;
import org.bukkit.Server;
import org.bukkit.World;
import org.bukkit.entity.Player;
import org.bukkit.event.EventHandler;
import org.bukkit.event.EventPriority;
import org.bukkit.event.Listener;
import org.bukkit.event.player.PlayerJoinEvent;
import org.bukkit.event.player.PlayerQuitEvent;
import org.bukkit.event.world.ChunkLoadEvent;
import org.bukkit.event.world.WorldLoadEvent;
import org.bukkit.event.world.WorldUnloadEvent;
import org.bukkit.plugin.java.JavaPlugin;

/**
 * The plugin object: samples loaded chunks into per-world map caches, publishes the server's state once a second
 * and serves the map page and API. Everything that changes caches or the chunk queue runs on the main thread.
 */
public final class EmberkeepMapPlugin extends JavaPlugin implements Listener {
  static final String VERSION = StateSnapshot.PLUGIN_VERSION;
  private static final String FOLIA_CLASS = "io.papermc.paper.threadedregions.RegionizedServer";
  private static final Duration SHUTDOWN_SAVE = Duration.ofSeconds(10);

  private final AtomicBoolean refreshQueued = new AtomicBoolean();
  private MapSettings settings;
  private ChunkQueue pendingChunks;
  private CacheRepository caches;
  private ChunkSampler sampler;
  private MapDataService mapData;
  private MapHttpServer webServer;

  @Override
  public void onEnable() {
    Logger log = getLogger();
    if (isFolia()) {
      log.severe("EmberkeepMap " + VERSION + "은 Folia에서 아직 실제 검증되지 않아 안전을 위해 비활성화합니다.");
      getServer().getPluginManager().disablePlugin(this);
      return;
    }
    try {
      prepareConfig();
      settings = MapSettings.load(getConfig(), log::warning);
      persistGeneratedSettings();
      pendingChunks = new ChunkQueue(settings.maxPendingChunks());
      caches = new CacheRepository(new File(getDataFolder(), "cache").toPath(), log::warning);
      Server server = getServer();
      sampler = new ChunkSampler(caches, server::getWorld, settings.sampleStepBlocks());
      mapData = new MapDataService(
          caches, settings.sampleStepBlocks(), this::requestStateRefresh, this::requestClear, this::requestRebuild);
      server.getPluginManager().registerEvents(this, this);
      for (World world : server.getWorlds()) {
        registerWorld(world);
      }
      refreshState();
      long saveTicks = settings.cacheSaveIntervalSeconds() * 20L;
      server.getScheduler().runTaskTimer(this,
          () -> sampler.processPendingChunks(pendingChunks, settings.chunksPerTick()), 1, 1);
      server.getScheduler().runTaskTimer(this, this::refreshState, 20, 20);
      server.getScheduler().runTaskTimer(this, caches::saveAllAsync, saveTicks, saveTicks);
      if (settings.webEnabled()) {
        MapHttpServer http = new MapHttpServer(
            new MapHttpServer.Settings(settings.bindAddress(), settings.webPort(), settings.publicAccess(),
                settings.accessToken(), settings.exposePlayerCoordinates(), settings.requestsPerMinute()),
            mapData, readPage(), log::warning);
        webServer = http;
        http.start();
        log.info("EmberkeepMap " + VERSION + " 지도: http://" + settings.bindAddress() + ":" + settings.webPort() + "/");
        if (settings.publicAccess()) {
          log.warning("외부 지도 공개가 켜져 있습니다. access-token 값은 로그에 출력하지 않습니다.");
        }
      } else {
        log.info("EmberkeepMap 웹 지도가 config.yml에서 비활성화되어 있습니다.");
      }
    } catch (Exception e) {
      String message = e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
      log.severe("EmberkeepMap을 시작할 수 없습니다: " + message);
      getServer().getPluginManager().disablePlugin(this);
    }
  }

  @Override
  public void onDisable() {
    // Folia refuses every call of the global scheduler, and nothing was scheduled there.
    if (!isFolia()) {
      getServer().getScheduler().cancelTasks(this);
    }
    // A refresh that was queued will never run now; the next enable must be able to ask for one.
    refreshQueued.set(false);
    if (webServer != null) {
      webServer.close();
      webServer = null;
    }
    if (caches != null) {
      if (!caches.saveAllBlocking(SHUTDOWN_SAVE)) {
        getLogger().warning("일부 지도 캐시가 종료 제한 시간 안에 저장되지 않았습니다.");
      }
      caches.close();
      caches = null;
    }
    mapData = null;
  }

  private boolean isFolia() {
    try {
      Class.forName(FOLIA_CLASS, false, getClass().getClassLoader());
      return true;
    } catch (ClassNotFoundException | LinkageError e) {
      return false;
    }
  }

  private void prepareConfig() throws IOException {
    File folder = getDataFolder();
    if (!folder.isDirectory() && !folder.mkdirs()) {
      throw new IOException("데이터 폴더를 만들 수 없습니다: " + folder);
    }
    File config = new File(folder, "config.yml");
    if (config.isDirectory()) {
      File aside = new File(folder, "config.yml.invalid-" + System.currentTimeMillis());
      if (!config.renameTo(aside)) {
        throw new IOException("config.yml 폴더를 격리할 수 없습니다.");
      }
    }
    saveDefaultConfig();
    reloadConfig();
    getConfig().options().copyDefaults(true);
    saveConfig();
  }

  private void persistGeneratedSettings() {
    if (settings.generatedToken()) {
      getConfig().set("access-token", settings.accessToken());
      saveConfig();
      getLogger().warning("외부 공개용 접근 토큰을 config.yml에 새로 생성했습니다.");
    }
    if (!settings.publicAccess() && !MapSettings.LOOPBACK.equals(getConfig().getString("bind-address", MapSettings.LOOPBACK))) {
      getLogger().info("public-access가 꺼져 있어 지도는 127.0.0.1에만 바인드됩니다.");
    }
  }

  private String readPage() throws IOException {
    try (InputStream page = getResource("web/map.html")) {
      if (page == null) {
        throw new IOException("web/map.html 리소스가 없습니다.");
      }
      return new String(page.readAllBytes(), StandardCharsets.UTF_8);
    }
  }

  @EventHandler
  public void onChunkLoad(ChunkLoadEvent event) {
    Chunk chunk = event.getChunk();
    if (pendingChunks != null) {
      enqueue(chunk.getWorld().getUID(), chunk.getX(), chunk.getZ());
    }
  }

  @EventHandler
  public void onWorldLoad(WorldLoadEvent event) {
    if (caches == null) {
      return;
    }
    registerWorld(event.getWorld());
    refreshState();
  }

  /** Only once no other plugin has kept the world: a cancelled unload leaves it loaded, and its map with it. */
  @EventHandler(priority = EventPriority.MONITOR, ignoreCancelled = true)
  public void onWorldUnload(WorldUnloadEvent event) {
    if (caches == null) {
      return;
    }
    UUID id = event.getWorld().getUID();
    pendingChunks.removeWorld(id);
    caches.unload(id);
    requestStateRefresh();
  }

  @EventHandler
  public void onPlayerJoin(PlayerJoinEvent event) {
    requestStateRefresh();
  }

  @EventHandler
  public void onPlayerQuit(PlayerQuitEvent event) {
    requestStateRefresh();
  }

  /** Schedules one state refresh for the next tick; further requests until it runs are dropped. */
  void requestStateRefresh() {
    if (isEnabled() && refreshQueued.compareAndSet(false, true)) {
      getServer().getScheduler().runTask(this, () -> {
        refreshQueued.set(false);
        refreshState();
      });
    }
  }

  void requestClear(UUID worldId) {
    requestReset(worldId, false);
  }

  void requestRebuild(UUID worldId) {
    requestReset(worldId, true);
  }

  /** Empties a world's cache on the next tick and, for a rebuild, queues its loaded chunks again. */
  private void requestReset(UUID worldId, boolean resample) {
    if (!isEnabled()) {
      return;
    }
    getServer().getScheduler().runTask(this, () -> {
      if (caches == null) {
        return;
      }
      pendingChunks.removeWorld(worldId);
      caches.clear(worldId);
      World world = resample ? getServer().getWorld(worldId) : null;
      if (world != null) {
        enqueueLoadedChunks(world);
      }
      refreshState();
    });
  }

  private void registerWorld(World world) {
    caches.load(world.getUID(), world.getName(), world.getEnvironment().name());
    enqueueLoadedChunks(world);
  }

  private void enqueueLoadedChunks(World world) {
    for (Chunk chunk : world.getLoadedChunks()) {
      enqueue(world.getUID(), chunk.getX(), chunk.getZ());
    }
  }

  private void enqueue(UUID worldId, int chunkX, int chunkZ) {
    pendingChunks.offer(new ChunkRef(worldId, chunkX, chunkZ));
  }

  /** Collects the players, worlds and queue counters and publishes them as one snapshot. */
  void refreshState() {
    MapDataService data = mapData;
    CacheRepository repository = caches;
    if (data == null || repository == null) {
      return;
    }
    Map<UUID, WorldCache.CacheView> views = new HashMap<>();
    for (WorldCache.CacheView view : repository.views()) {
      views.put(view.worldId(), view);
    }
    Server server = getServer();
    List<WorldView> worlds = new ArrayList<>();
    for (World world : server.getWorlds()) {
      WorldCache.CacheView view = views.get(world.getUID());
      if (view == null) {
        view = repository.load(world.getUID(), world.getName(), world.getEnvironment().name()).view();
      }
      Location spawn = world.getSpawnLocation();
      worlds.add(new WorldView(world.getName(), world.getUID(), world.getEnvironment().name(), spawn.getBlockX(),
          spawn.getBlockZ(), view.revision(), view.updatedAt(), view.chunkCount(), view.sampleCount(),
          view.bounds()));
    }
    worlds.sort(Comparator.comparing(world -> world.name().toLowerCase(Locale.ROOT)));
    List<PlayerView> players = new ArrayList<>();
    for (Player player : server.getOnlinePlayers()) {
      Location at = player.getLocation();
      World world = player.getWorld();
      players.add(new PlayerView(player.getName(), player.getUniqueId(), world.getName(), world.getUID(),
          at.getBlockX(), at.getBlockY(), at.getBlockZ()));
    }
    players.sort(Comparator.comparing(player -> player.name().toLowerCase(Locale.ROOT)));
    data.update(new StateSnapshot(server.getName(), server.getMaxPlayers(), players, worlds, pendingChunks.size(),
        pendingChunks.dropped(), System.currentTimeMillis()));
  }
}
