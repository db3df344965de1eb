package kr.emberkeep.map.state;

import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.HexFormat;
import java.util.Objects;
import java.util.Optional;
import java.util.UUID;
import java.util.function.Consumer;
import kr.emberkeep.map.cache.CacheRepository;
import kr.emberkeep.map.cache.WorldCache;
import kr.emberkeep.map.web.ApiPayload;
import kr.emberkeep.map.web.MapApi;

/**
 * The data behind the HTTP API: the last published state and viewport queries of the world caches. Clear and
 * rebuild requests are handed to the server's main thread through the hooks.
 */
public final class MapDataService implements MapApi {
  static final int MAX_STEP = 8192;

  private final CacheRepository caches;
  private final int baseSampleStep;
  private final Runnable stateRefreshRequest;
  private final Consumer<UUID> clearRequest;
  private final Consumer<UUID> rebuildRequest;
  private final ChunkFragments fragments = new ChunkFragments(ChunkFragments.DEFAULT_BUDGET);
  private volatile StateSnapshot state = StateSnapshot.empty();

  public MapDataService(
      CacheRepository caches,
      int baseSampleStep,
      Runnable stateRefreshRequest,
      Consumer<UUID> clearRequest,
      Consumer<UUID> rebuildRequest) {
    this.caches = caches;
    this.baseSampleStep = baseSampleStep;
    this.stateRefreshRequest = stateRefreshRequest;
    this.clearRequest = clearRequest;
    this.rebuildRequest = rebuildRequest;
  }

  public void update(StateSnapshot snapshot) {
    state = Objects.requireNonNull(snapshot);
  }

  public StateSnapshot state() {
    return state;
  }

  @Override
  public String stateJson(boolean includeCoordinates) {
    return state.toJson(includeCoordinates);
  }

  /**
   * The tag comes from the world's name and revision alone, so a client that already holds the answer costs
   * no query; the samples are queried and written only when the text is asked for.
   */
  @Override
  public Optional<ApiPayload> viewport(UUID world, int minX, int maxX, int minZ, int maxZ, int step) {
    Optional<WorldCache> found = caches.get(world);
    if (found.isEmpty()) {
      return Optional.empty();
    }
    WorldCache cache = found.get();
    WorldCache.Stamp stamp = cache.stamp();
    int effective = effectiveStep(baseSampleStep, minX, maxX, minZ, maxZ, step);
    String key = world + ":" + stamp.revision() + ":" + minX + ":" + maxX + ":" + minZ + ":" + maxZ + ":" + effective;
    return Optional.of(ApiPayload.deferred(etag(key), () -> ViewportJson.write(world, stamp, minX, maxX, minZ, maxZ,
        effective, cache.select(minX, maxX, minZ, maxZ, effective), fragments)));
  }

  @Override
  public void clear(UUID world) {
    clearRequest.accept(world);
    stateRefreshRequest.run();
  }

  @Override
  public void rebuild(UUID world) {
    rebuildRequest.accept(world);
    stateRefreshRequest.run();
  }

  /**
   * The sample step of a viewport answer: a multiple of the base step, coarse enough that the rectangle holds at
   * most MAX_RESPONSE_SAMPLES grid points, never finer than asked, at most MAX_STEP.
   */
  public static int effectiveStep(int base, int minX, int maxX, int minZ, int maxZ, int requested) {
    long width = (long) maxX - minX + 1;
    long depth = (long) maxZ - minZ + 1;
    double cells = (double) width * depth / ((double) base * base);
    long k = (long) Math.ceil(Math.sqrt(cells / WorldCache.MAX_RESPONSE_SAMPLES));
    long step = Math.max(Math.max(base, k * base), requested);
    step = (step + base - 1) / base * base;
    return (int) Math.min(step, MAX_STEP);
  }

  static String etag(String key) {
    try {
      byte[] digest = MessageDigest.getInstance("SHA-256").digest(key.getBytes(StandardCharsets.UTF_8));
      return "\"" + HexFormat.of().formatHex(digest, 0, 12) + "\"";
    } catch (NoSuchAlgorithmException e) {
      throw new IllegalStateException("SHA-256 is missing", e);
    }
  }
}
