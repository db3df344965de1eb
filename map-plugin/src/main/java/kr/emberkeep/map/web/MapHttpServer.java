package kr.emberkeep.map.web;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InterruptedIOException;
import java.io.OutputStream;
import java.net.Inet4Address;
import java.net.Inet6Address;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.SocketTimeoutException;
import java.net.StandardSocketOptions;
import java.nio.ByteBuffer;
import java.nio.channels.SelectionKey;
import java.nio.channels.Selector;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalInt;
import java.util.Set;
import java.util.UUID;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.function.LongSupplier;
import java.util.function.Predicate;
import java.util.regex.Pattern;

/**
 * The plugin's HTTP/1.1 server: the map page at "/" and the JSON API under "/api/". One request per connection,
 * bounded before any work, limited per client address, refused for foreign origins and foreign Host names.
 */
public final class MapHttpServer implements AutoCloseable {
  public static final int WORLD_LIMIT = 30_000_000;

  /** What the plugin's settings give the server. */
  public record Settings(
      String bindAddress,
      int port,
      boolean publicAccess,
      String accessToken,
      boolean exposePlayerCoordinates,
      int requestsPerMinute) {
    @Override
    public String toString() {
      return "Settings[bindAddress=" + bindAddress + ", port=" + port + ", publicAccess=" + publicAccess
          + ", exposePlayerCoordinates=" + exposePlayerCoordinates + ", requestsPerMinute=" + requestsPerMinute + "]";
    }
  }

  /** How long one client may take: per read, and from accept to the end of its request head. */
  record Timeouts(int readMillis, long requestMillis) {
    static final Timeouts DEFAULT = new Timeouts(5000, 10_000);
  }

  static final String BAD_REQUEST = "{\"error\":\"잘못된 요청입니다.\"}";
  static final String TOO_MANY = "{\"error\":\"요청이 너무 많습니다. 잠시 후 다시 시도하세요.\"}";
  static final String FOREIGN_ORIGIN = "{\"error\":\"허용되지 않은 출처입니다.\"}";
  static final String NO_ACCESS = "{\"error\":\"지도 API 접근 권한이 없습니다.\"}";
  static final String NOT_FOUND = "{\"error\":\"찾을 수 없습니다.\"}";
  static final String NO_API = "{\"error\":\"API를 찾을 수 없습니다.\"}";
  static final String BAD_METHOD = "{\"error\":\"허용되지 않은 요청 방식입니다.\"}";
  static final String BAD_INPUT = "{\"error\":\"입력값이 올바르지 않습니다.\"}";
  static final String NO_CACHE = "{\"error\":\"월드 캐시를 찾을 수 없습니다.\"}";
  static final String ACCEPTED = "{\"accepted\":true}";
  static final String BUSY = "{\"error\":\"지도 서버가 바쁩니다. 잠시 후 다시 시도하세요.\"}";
  /** How long close() waits for the client threads, whose writes give up at once. */
  private static final long CLOSE_WAIT_MILLIS = 500;
  private static final String NO_STORE = "no-store";
  /** The whole answer to a request that finds no room among the client threads. */
  private static final byte[] BUSY_ANSWER = busyAnswer();
  private static final String REVALIDATE = "private, max-age=0, must-revalidate";
  private static final Pattern INTEGER = Pattern.compile("-?[0-9]{1,10}");
  private static final Pattern UUID_TEXT =
      Pattern.compile("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");

  private final Settings settings;
  private final MapApi api;
  private final String pageHtml;
  private final Consumer<String> warning;
  private final FixedWindowRateLimiter rateLimiter;
  private final Timeouts timeouts;
  private final int maxConnections;
  /** Tells the clients of this machine from those of others, for their share of the client threads. */
  private final Predicate<InetAddress> loopback;
  /** The connections handed to the client pool and not yet closed: close() ends them. */
  private final Set<HeadGatherer.Connection> answering = ConcurrentHashMap.newKeySet();
  private volatile boolean running;
  private volatile int boundPort;
  private HeadGatherer gatherer;
  private ClientPool pool;
  private Thread acceptThread;

  public MapHttpServer(Settings settings, MapApi api, String pageHtml, Consumer<String> warning) {
    this(settings, api, pageHtml, warning, System::currentTimeMillis, Timeouts.DEFAULT);
  }

  MapHttpServer(
      Settings settings, MapApi api, String pageHtml, Consumer<String> warning, LongSupplier clock,
      Timeouts timeouts) {
    this(settings, api, pageHtml, warning, clock, timeouts, HeadGatherer.MAX_CONNECTIONS);
  }

  MapHttpServer(
      Settings settings, MapApi api, String pageHtml, Consumer<String> warning, LongSupplier clock,
      Timeouts timeouts, int maxConnections) {
    this(settings, api, pageHtml, warning, clock, timeouts, maxConnections, MapHttpServer::isLoopback);
  }

  MapHttpServer(
      Settings settings, MapApi api, String pageHtml, Consumer<String> warning, LongSupplier clock,
      Timeouts timeouts, int maxConnections, Predicate<InetAddress> loopback) {
    this.settings = settings;
    this.api = api;
    this.pageHtml = pageHtml;
    this.warning = warning;
    this.timeouts = timeouts;
    this.maxConnections = maxConnections;
    this.loopback = loopback;
    this.rateLimiter = new FixedWindowRateLimiter(settings.requestsPerMinute(), clock);
    this.boundPort = settings.port();
  }

  /**
   * Binds and starts accepting; fails with the bind error. Does nothing while running. Bound to one address
   * that is neither loopback nor the wildcard, the server listens on 127.0.0.1 at the same port as well, so
   * that the desktop and its frame always reach it there.
   */
  public void start() throws IOException {
    start(listenAddresses(InetAddress.getByName(settings.bindAddress())));
  }

  /** The addresses to listen on for a bind address. */
  static List<InetAddress> listenAddresses(InetAddress bound) throws IOException {
    if (bound.isAnyLocalAddress() || isLoopback(bound)) {
      return List.of(bound);
    }
    return List.of(bound, InetAddress.getByName("127.0.0.1"));
  }

  /** Binds every address at the configured port (the first one's, when that is 0) and starts accepting. */
  synchronized void start(List<InetAddress> addresses) throws IOException {
    if (running) {
      return;
    }
    List<ServerSocketChannel> listening = new ArrayList<>();
    HeadGatherer heads;
    try {
      int port = settings.port();
      for (InetAddress address : addresses) {
        ServerSocketChannel channel = ServerSocketChannel.open();
        listening.add(channel);
        channel.setOption(StandardSocketOptions.SO_REUSEADDR, true);
        channel.bind(new InetSocketAddress(address, port), 64);
        port = ((InetSocketAddress) channel.getLocalAddress()).getPort();
      }
      boundPort = port;
      heads = new HeadGatherer(listening, timeouts, maxConnections, this::handOver, warning);
    } catch (IOException | RuntimeException e) {
      for (ServerSocketChannel channel : listening) {
        channel.close();
      }
      throw e;
    }
    gatherer = heads;
    pool = new ClientPool(loopback);
    running = true;
    acceptThread = new Thread(heads, "EmberkeepMap-HttpAccept");
    acceptThread.setDaemon(true);
    acceptThread.start();
  }

  /** The port the server listens on (the configured one until it is bound). */
  public int port() {
    return boundPort;
  }

  /**
   * Stops accepting, drops waiting connections and ends requests under way: an answer that a client does not
   * read gives up at once. The server's threads are gone when this returns, unless one is still building an
   * answer (it ends as soon as it writes).
   */
  @Override
  public synchronized void close() {
    running = false;
    if (gatherer != null) {
      gatherer.stop();
      gatherer = null;
    }
    boolean interrupted = false;
    if (acceptThread != null) {
      try {
        acceptThread.join(2000);
      } catch (InterruptedException e) {
        interrupted = true;
      }
      acceptThread = null;
    }
    if (pool != null) {
      pool.shutdownNow();
      // Nothing is handed over once the accept thread has ended: queued connections never run now, and an
      // answer under way fails to write on its closed channel.
      answering.forEach(HeadGatherer.Connection::close);
      answering.clear();
      try {
        pool.awaitTermination(CLOSE_WAIT_MILLIS);
      } catch (InterruptedException e) {
        interrupted = true;
      }
      pool = null;
    }
    if (interrupted) {
      Thread.currentThread().interrupt();
    }
  }

  /**
   * Queues a connection whose head is read for a client thread. When the pool has no room for it (every thread
   * busy and the queue full, or its address of another machine at its share) or the server is closing, the
   * request is answered 503.
   */
  private void handOver(HeadGatherer.Connection connection) {
    ClientPool clients = pool;
    if (clients == null) {
      connection.answerAndClose(BUSY_ANSWER);
      return;
    }
    answering.add(connection);
    clients.execute(connection.remote, () -> answer(connection), () -> {
      answering.remove(connection);
      connection.answerAndClose(BUSY_ANSWER);
    });
  }

  private static byte[] busyAnswer() {
    ByteArrayOutputStream out = new ByteArrayOutputStream(1024);
    try {
      HttpResponse.json(503, BUSY).header("Retry-After", "1").header("Cache-Control", NO_STORE).write(out, null);
    } catch (IOException e) {
      throw new IllegalStateException(e);
    }
    return out.toByteArray();
  }

  private void answer(HeadGatherer.Connection connection) {
    try {
      ByteArrayOutputStream out = new ByteArrayOutputStream(4096);
      serve(new ByteArrayInputStream(connection.bytes()), out, connection.remote);
      long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(timeouts.requestMillis());
      writeAll(connection.channel, ByteBuffer.wrap(out.toByteArray()), deadline);
    } catch (IOException e) {
      // A client that went away or stopped reading: closed without more.
    } catch (RuntimeException e) {
      warning.accept("지도 HTTP 요청 처리 실패: " + e.getClass().getSimpleName());
    } finally {
      answering.remove(connection);
      connection.close();
    }
  }

  /**
   * Writes the answer to a non-blocking channel, waiting for room while the client reads, up to a deadline;
   * gives up at once when the server closes (the channel is closed, the thread interrupted).
   */
  private static void writeAll(SocketChannel channel, ByteBuffer bytes, long deadline) throws IOException {
    channel.write(bytes);
    if (!bytes.hasRemaining()) {
      return;
    }
    try (Selector room = Selector.open()) {
      channel.register(room, SelectionKey.OP_WRITE);
      while (bytes.hasRemaining()) {
        long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
        if (left <= 0) {
          throw new SocketTimeoutException("answer deadline passed");
        }
        room.select(left);
        if (Thread.currentThread().isInterrupted()) {
          throw new InterruptedIOException("the server is closing");
        }
        room.selectedKeys().clear();
        channel.write(bytes);
      }
    }
  }

  /** Reads, checks, routes and answers one request from the given client. */
  void serve(InputStream in, OutputStream out, InetAddress client) throws IOException {
    HttpRequest request;
    try {
      request = HttpRequest.read(in, client);
    } catch (HttpRequest.BadRequestException e) {
      HttpResponse.json(400, BAD_REQUEST).header("Cache-Control", NO_STORE).write(out, null);
      return;
    }
    boolean loopbackClient = isLoopback(client);
    if (!rateLimiter.allow(client.getHostAddress(), loopbackClient)) {
      HttpResponse.json(429, TOO_MANY).header("Retry-After", "60").header("Cache-Control", NO_STORE)
          .write(out, request.hasValidSameOrigin() ? allowedOrigin(request) : null);
      return;
    }
    boolean loopbackHost = hasLoopbackHost(request);
    if (!request.hasValidSameOrigin() || (!settings.publicAccess() && !loopbackHost)) {
      HttpResponse.json(403, FOREIGN_ORIGIN).header("Cache-Control", NO_STORE).write(out, null);
      return;
    }
    route(request, loopbackClient && loopbackHost).write(out, allowedOrigin(request));
  }

  private static String allowedOrigin(HttpRequest request) {
    return request.header("origin").filter(origin -> !origin.isBlank()).orElse(null);
  }

  /** True for 127.0.0.0/8 and ::1, also in their IPv4-mapped form. */
  static boolean isLoopback(InetAddress address) {
    if (address instanceof Inet4Address) {
      return address.isLoopbackAddress();
    }
    if (address instanceof Inet6Address) {
      byte[] b = address.getAddress();
      boolean mapped = true;
      for (int i = 0; i < 10; i++) {
        mapped &= b[i] == 0;
      }
      if (mapped && b[10] == (byte) 0xff && b[11] == (byte) 0xff) {
        return b[12] == 127;
      }
      return address.isLoopbackAddress();
    }
    return false;
  }

  private boolean hasLoopbackHost(HttpRequest request) {
    String host = request.header("host").orElse("").toLowerCase(Locale.ROOT);
    String port = ":" + boundPort;
    return host.equals("127.0.0.1" + port) || host.equals("localhost" + port) || host.equals("[::1]" + port);
  }

  private HttpResponse route(HttpRequest request, boolean local) {
    String method = request.method();
    String path = request.path();
    if (method.equals("OPTIONS")) {
      return HttpResponse.empty(204)
          .header("Access-Control-Allow-Methods", "GET, POST, DELETE, OPTIONS")
          .header("Access-Control-Allow-Headers", "Authorization, Content-Type, If-None-Match")
          .header("Cache-Control", NO_STORE);
    }
    if (path.equals("/")) {
      if (!method.equals("GET")) {
        return wrongMethod("GET");
      }
      return HttpResponse.text(200, "text/html; charset=utf-8", pageHtml).header("Cache-Control", NO_STORE);
    }
    if (!path.startsWith("/api/")) {
      return HttpResponse.json(404, NOT_FOUND);
    }
    if (!authorized(request, local)) {
      HttpResponse refused = HttpResponse.json(settings.publicAccess() ? 401 : 403, NO_ACCESS);
      if (settings.publicAccess()) {
        refused.header("WWW-Authenticate", "Bearer realm=\"EmberkeepMap\"");
      }
      return refused.header("Cache-Control", NO_STORE);
    }
    Map<String, String> query = request.query();
    return switch (path) {
      case "/api/state" -> !method.equals("GET") ? wrongMethod("GET")
          : HttpResponse.json(200, api.stateJson(local || settings.exposePlayerCoordinates()))
              .header("Cache-Control", NO_STORE);
      case "/api/viewport" -> !method.equals("GET") ? wrongMethod("GET") : viewport(request);
      case "/api/tile" -> !method.equals("GET") ? wrongMethod("GET") : tile(request);
      case "/api/cache" -> !method.equals("DELETE") ? wrongMethod("DELETE") : worldParam(query).map(world -> {
        api.clear(world);
        return accepted();
      }).orElseGet(MapHttpServer::badInput);
      case "/api/cache/rebuild" -> !method.equals("POST") ? wrongMethod("POST") : worldParam(query).map(world -> {
        api.rebuild(world);
        return accepted();
      }).orElseGet(MapHttpServer::badInput);
      default -> HttpResponse.json(404, NO_API);
    };
  }

  private boolean authorized(HttpRequest request, boolean local) {
    if (local) {
      return true;
    }
    if (!settings.publicAccess()) {
      return false;
    }
    Optional<String> authorization = request.header("authorization");
    if (authorization.isEmpty() || !authorization.get().startsWith("Bearer ") || settings.accessToken().isEmpty()) {
      return false;
    }
    byte[] given = authorization.get().substring("Bearer ".length()).getBytes(StandardCharsets.UTF_8);
    return MessageDigest.isEqual(given, settings.accessToken().getBytes(StandardCharsets.UTF_8));
  }

  private HttpResponse viewport(HttpRequest request) {
    Map<String, String> q = request.query();
    Optional<UUID> world = worldParam(q);
    OptionalInt minX = intParam(q, "minX", -WORLD_LIMIT, WORLD_LIMIT);
    OptionalInt maxX = intParam(q, "maxX", -WORLD_LIMIT, WORLD_LIMIT);
    OptionalInt minZ = intParam(q, "minZ", -WORLD_LIMIT, WORLD_LIMIT);
    OptionalInt maxZ = intParam(q, "maxZ", -WORLD_LIMIT, WORLD_LIMIT);
    OptionalInt step = intParam(q, "step", 1, 8192);
    if (world.isEmpty() || minX.isEmpty() || maxX.isEmpty() || minZ.isEmpty() || maxZ.isEmpty() || step.isEmpty()
        || minX.getAsInt() > maxX.getAsInt() || minZ.getAsInt() > maxZ.getAsInt()) {
      return badInput();
    }
    return payload(request, api.viewport(world.get(), minX.getAsInt(), maxX.getAsInt(), minZ.getAsInt(),
        maxZ.getAsInt(), step.getAsInt()));
  }

  private HttpResponse tile(HttpRequest request) {
    Map<String, String> q = request.query();
    Optional<UUID> world = worldParam(q);
    OptionalInt x = intParam(q, "x", -WORLD_LIMIT, WORLD_LIMIT);
    OptionalInt z = intParam(q, "z", -WORLD_LIMIT, WORLD_LIMIT);
    OptionalInt size = intParam(q, "size", 64, 8192);
    OptionalInt step = intParam(q, "step", 1, 8192);
    if (world.isEmpty() || x.isEmpty() || z.isEmpty() || size.isEmpty() || step.isEmpty()
        || (long) x.getAsInt() + size.getAsInt() - 1 > WORLD_LIMIT
        || (long) z.getAsInt() + size.getAsInt() - 1 > WORLD_LIMIT) {
      return badInput();
    }
    int last = size.getAsInt() - 1;
    return payload(request, api.viewport(world.get(), x.getAsInt(), x.getAsInt() + last, z.getAsInt(),
        z.getAsInt() + last, step.getAsInt()));
  }

  private static HttpResponse payload(HttpRequest request, Optional<ApiPayload> payload) {
    if (payload.isEmpty()) {
      return HttpResponse.json(404, NO_CACHE).header("Cache-Control", NO_STORE);
    }
    String etag = payload.get().etag();
    HttpResponse answer = request.header("if-none-match").filter(etag::equals).isPresent()
        ? HttpResponse.empty(304)
        : HttpResponse.json(200, payload.get().body());
    return answer.header("ETag", etag).header("Cache-Control", REVALIDATE);
  }

  private static Optional<UUID> worldParam(Map<String, String> query) {
    String text = query.get("world");
    if (text == null || text.length() != 36 || !UUID_TEXT.matcher(text).matches()) {
      return Optional.empty();
    }
    return Optional.of(UUID.fromString(text));
  }

  private static OptionalInt intParam(Map<String, String> query, String name, int min, int max) {
    String text = query.get(name);
    if (text == null || !INTEGER.matcher(text).matches()) {
      return OptionalInt.empty();
    }
    long value = Long.parseLong(text);
    return value < min || value > max ? OptionalInt.empty() : OptionalInt.of((int) value);
  }

  private static HttpResponse wrongMethod(String allowed) {
    return HttpResponse.json(405, BAD_METHOD).header("Allow", allowed).header("Cache-Control", NO_STORE);
  }

  private static HttpResponse badInput() {
    return HttpResponse.json(400, BAD_INPUT).header("Cache-Control", NO_STORE);
  }

  private static HttpResponse accepted() {
    return HttpResponse.json(202, ACCEPTED).header("Cache-Control", NO_STORE);
  }
}
