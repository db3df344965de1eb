package kr.emberkeep.map.web;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketException;
import java.net.SocketTimeoutException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.UUID;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicLong;
import java.util.stream.Collectors;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

class MapHttpServerTest {
  static final UUID WORLD = UUID.fromString("0f8fad5b-d9cb-469f-a165-70867728950e");
  static final String TOKEN = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG";
  static final String REMOTE = "192.0.2.7";
  static final String PAGE = "<!doctype html><title>지도</title>";
  static final String ETAG = "\"e-1\"";

  /**
   * A map API with one loaded world whose viewport is fixed; records the clear and rebuild requests, and each
   * time a viewport's text is built.
   */
  static final class FakeApi implements MapApi {
    final List<String> calls = new CopyOnWriteArrayList<>();
    final AtomicLong built = new AtomicLong();

    @Override
    public String stateJson(boolean includeCoordinates) {
      return "{\"coordinates\":" + includeCoordinates + "}";
    }

    @Override
    public Optional<ApiPayload> viewport(UUID world, int minX, int maxX, int minZ, int maxZ, int step) {
      calls.add("viewport " + minX + " " + maxX + " " + minZ + " " + maxZ + " " + step);
      return world.equals(WORLD) ? Optional.of(ApiPayload.deferred(ETAG, () -> {
        built.incrementAndGet();
        return "{\"samples\":[]}".getBytes(StandardCharsets.UTF_8);
      })) : Optional.empty();
    }

    @Override
    public void clear(UUID world) {
      calls.add("clear " + world);
    }

    @Override
    public void rebuild(UUID world) {
      calls.add("rebuild " + world);
    }
  }

  record Answer(int status, Map<String, String> headers, String body, String head) {
    static Answer parse(byte[] bytes) {
      String all = new String(bytes, StandardCharsets.UTF_8);
      int end = all.indexOf("\r\n\r\n");
      if (end < 0) {
        return new Answer(0, Map.of(), "", all);
      }
      String head = all.substring(0, end);
      String[] lines = head.split("\r\n");
      Map<String, String> headers = new LinkedHashMap<>();
      for (int i = 1; i < lines.length; i++) {
        int colon = lines[i].indexOf(": ");
        headers.put(lines[i].substring(0, colon), lines[i].substring(colon + 2));
      }
      return new Answer(Integer.parseInt(lines[0].split(" ")[1]), headers, all.substring(end + 4), head);
    }
  }

  static final FakeApi API = new FakeApi();
  static MapHttpServer closed;
  static MapHttpServer open;

  static MapHttpServer.Settings settings(boolean publicAccess, int rpm) {
    return new MapHttpServer.Settings("127.0.0.1", freePort(), publicAccess, TOKEN, false, rpm);
  }

  static int freePort() {
    try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
      return probe.getLocalPort();
    } catch (IOException e) {
      throw new AssertionError(e);
    }
  }

  @BeforeAll
  static void startServers() throws IOException {
    closed = new MapHttpServer(settings(false, 600), API, PAGE, w -> {});
    open = new MapHttpServer(settings(true, 600), API, PAGE, w -> {});
    closed.start();
    open.start();
  }

  @AfterAll
  static void stopServers() {
    closed.close();
    open.close();
  }

  static Answer overSocket(int port, String request) throws IOException {
    return overSocket(InetAddress.getLoopbackAddress(), port, request, 5000);
  }

  /** The answer to a request sent to the address, read within the given time. */
  static Answer overSocket(InetAddress address, int port, String request, int millis) throws IOException {
    try (Socket socket = new Socket(address, port)) {
      socket.setSoTimeout(millis);
      socket.getOutputStream().write(request.getBytes(StandardCharsets.UTF_8));
      socket.getOutputStream().flush();
      return Answer.parse(socket.getInputStream().readAllBytes());
    }
  }

  static Answer served(MapHttpServer server, String client, String request) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    server.serve(new ByteArrayInputStream(request.getBytes(StandardCharsets.UTF_8)), out,
        InetAddress.getByName(client));
    return Answer.parse(out.toByteArray());
  }

  static String get(String target, String... headers) {
    return request("GET", target, headers);
  }

  static String withHost(String request, String host) {
    return request.replace("Host: 127.0.0.1:{port}", "Host: " + host);
  }

  static String request(String method, String target, String... headers) {
    StringBuilder out = new StringBuilder(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n");
    for (String header : headers) {
      out.append(header).append("\r\n");
    }
    return out.append("\r\n").toString();
  }

  static final String VP = "/api/viewport?world=" + WORLD + "&minX=0&maxX=255&minZ=-256&maxZ=-1&step=4";
  static final String BAD_INPUT = "{\"error\":\"입력값이 올바르지 않습니다.\"}";
  static final String BAD_REQUEST = "{\"error\":\"잘못된 요청입니다.\"}";
  static final String NO_ACCESS = "{\"error\":\"지도 API 접근 권한이 없습니다.\"}";
  static final String FOREIGN = "{\"error\":\"허용되지 않은 출처입니다.\"}";

  /**
   * One row: which server (public access on or off), the client ("local" goes over a loopback socket, any other
   * address through the same handling with that client address), the request, and the answer. Expected headers
   * are "Name: value" (present with that value) or "!Name" (absent); a null body is not checked.
   */
  static Arguments row(String name, boolean publicAccess, String client, String request, int status, String body,
      String... headers) {
    return Arguments.of(name, publicAccess, client, request, status, body, List.of(headers));
  }

  static Stream<Arguments> rows() {
    String seventeen = IntStream.range(0, 17).mapToObj(i -> "p" + i + "=1").collect(Collectors.joining("&"));
    return Stream.of(
        row("local state has coordinates", false, "local", get("/api/state"), 200, "{\"coordinates\":true}",
            "Cache-Control: no-store", "Content-Type: application/json; charset=utf-8", "!Access-Control-Allow-Origin"),
        row("remote, public off", false, REMOTE, withHost(get("/api/state"), "192.0.2.1:8124"), 403, FOREIGN),
        row("remote, no token", true, REMOTE, get("/api/state"), 401, NO_ACCESS,
            "WWW-Authenticate: Bearer realm=\"EmberkeepMap\"", "Cache-Control: no-store"),
        row("remote, wrong token", true, REMOTE, get("/api/state", "Authorization: Bearer x" + TOKEN), 401, NO_ACCESS),
        row("remote, two spaces", true, REMOTE, get("/api/state", "Authorization: Bearer  " + TOKEN), 401, NO_ACCESS),
        row("remote, token", true, REMOTE, get("/api/state", "Authorization: Bearer " + TOKEN), 200,
            "{\"coordinates\":false}"),
        row("remote page needs no token", true, REMOTE, get("/"), 200, PAGE,
            "Content-Type: text/html; charset=utf-8", "Cache-Control: no-store"),
        row("local, public on", true, "local", get("/api/state"), 200, "{\"coordinates\":true}"),
        row("ipv4-mapped loopback is local", true, "::ffff:127.0.0.1", get("/api/state"), 200,
            "{\"coordinates\":true}"),
        row("wildcard is not local", true, "0.0.0.0", get("/api/state"), 401, NO_ACCESS),
        row("loopback with another Host is remote", true, "local",
            withHost(get("/api/state"), "evil.example:{port}"), 401,
            NO_ACCESS),
        row("another Host, public off", false, "local",
            withHost(get("/"), "attacker.example:{port}"), 403, FOREIGN, "!Vary"),
        row("localhost Host", false, "local", get("/api/state").replaceFirst("127.0.0.1", "LocalHost"), 200, null),
        row("[::1] Host", false, "local", get("/api/state").replaceFirst("127.0.0.1", "[::1]"), 200, null),
        row("viewport", false, "local", get(VP), 200, "{\"samples\":[]}",
            "ETag: " + ETAG, "Cache-Control: private, max-age=0, must-revalidate"),
        row("viewport revalidated", false, "local", get(VP, "If-None-Match: " + ETAG), 304, "",
            "ETag: " + ETAG, "Content-Length: 0", "Content-Type: text/plain; charset=utf-8"),
        row("viewport, other tag", false, "local", get(VP, "If-None-Match: e-1"), 200, "{\"samples\":[]}"),
        row("viewport of an unloaded world", false, "local", get(VP.replace("0f8fad5b", "1f8fad5b")), 404,
            "{\"error\":\"월드 캐시를 찾을 수 없습니다.\"}", "Cache-Control: no-store"),
        row("minX > maxX", false, "local", get(VP.replace("maxX=255", "maxX=-1")), 400, BAD_INPUT,
            "Cache-Control: no-store"),
        row("step 0", false, "local", get(VP.replace("step=4", "step=0")), 400, BAD_INPUT),
        row("step 8193", false, "local", get(VP.replace("step=4", "step=8193")), 400, BAD_INPUT),
        row("world of 35", false, "local", get(VP.replace("0f8fad5b", "0f8fad5")), 400, BAD_INPUT),
        row("coordinate 30000001", false, "local", get(VP.replace("maxX=255", "maxX=30000001")), 400, BAD_INPUT),
        row("coordinate +1", false, "local", get(VP.replace("maxX=255", "maxX=%2B1")), 400, BAD_INPUT),
        row("eleven digits", false, "local", get(VP.replace("maxX=255", "maxX=00000000255")), 400, BAD_INPUT),
        row("missing step", false, "local", get(VP.replace("&step=4", "")), 400, BAD_INPUT),
        row("unused parameters ignored", false, "local", get(VP + "&zoom=3"), 200, null),
        row("tile", false, "local", get("/api/tile?world=" + WORLD + "&x=-64&z=0&size=64&step=8"), 200, null),
        row("tile whose last column is the edge", false, "local",
            get("/api/tile?world=" + WORLD + "&x=29999937&z=0&size=64&step=8"), 200, null),
        row("tile past the edge", false, "local",
            get("/api/tile?world=" + WORLD + "&x=29999937&z=0&size=65&step=8"), 400, BAD_INPUT),
        row("tile size 63", false, "local", get("/api/tile?world=" + WORLD + "&x=0&z=0&size=63&step=8"), 400,
            BAD_INPUT),
        row("clear", false, "local", request("DELETE", "/api/cache?world=" + WORLD), 202, "{\"accepted\":true}",
            "Cache-Control: no-store"),
        row("rebuild", false, "local", request("POST", "/api/cache/rebuild?world=" + WORLD), 202,
            "{\"accepted\":true}"),
        row("clear without world", false, "local", request("DELETE", "/api/cache"), 400, BAD_INPUT),
        row("POST state", false, "local", request("POST", "/api/state"), 405,
            "{\"error\":\"허용되지 않은 요청 방식입니다.\"}", "Allow: GET", "Cache-Control: no-store"),
        row("GET cache", false, "local", get("/api/cache?world=" + WORLD), 405, null, "Allow: DELETE"),
        row("HEAD page", false, "local", request("HEAD", "/"), 405, null, "Allow: GET"),
        row("unknown api", false, "local", get("/api/unknown"), 404, "{\"error\":\"API를 찾을 수 없습니다.\"}"),
        row("favicon", false, "local", get("/favicon.ico"), 404, "{\"error\":\"찾을 수 없습니다.\"}"),
        row("options before token", true, REMOTE, request("OPTIONS", "/api/state"), 204, "",
            "Access-Control-Allow-Methods: GET, POST, DELETE, OPTIONS",
            "Access-Control-Allow-Headers: Authorization, Content-Type, If-None-Match", "Cache-Control: no-store"),
        row("content-length 0", false, "local", get("/", "Content-Length: 0"), 200, null),
        row("content-length 2", false, "local", get("/", "Content-Length: 2"), 400, BAD_REQUEST,
            "Cache-Control: no-store"),
        row("transfer-encoding", false, "local", get("/", "Transfer-Encoding: chunked"), 400, BAD_REQUEST),
        row("dot dot", false, "local", get("/../x"), 400, BAD_REQUEST),
        row("encoded dot dot", false, "local", get("/%2e%2e/x"), 400, BAD_REQUEST),
        row("broken path escape", false, "local", get("/a%2"), 400, BAD_REQUEST),
        row("encoded NUL", false, "local", get("/a%00"), 400, BAD_REQUEST),
        row("empty last query item", false, "local", get("/?a=1&"), 400, BAD_REQUEST),
        row("sixteen parameters", false, "local", get("/?" + seventeen.substring(seventeen.indexOf('&') + 1)), 200,
            null),
        row("seventeen parameters", false, "local", get("/?" + seventeen), 400, BAD_REQUEST),
        row("broken query escape", false, "local", get("/?a=%G1"), 400, BAD_REQUEST),
        row("duplicate parameter", false, "local", get("/?a=1&a=2"), 400, BAD_REQUEST),
        row("value of 129", false, "local", get("/?a=" + "v".repeat(129)), 400, BAD_REQUEST),
        row("parameter name starting with a digit", false, "local", get("/?1a=1"), 400, BAD_REQUEST),
        row("absolute target", false, REMOTE, "GET http://x/ HTTP/1.1\r\n\r\n", 400, BAD_REQUEST),
        row("fragment", false, "local", get("/#top"), 400, BAD_REQUEST),
        row("backslash", false, "local", get("/a\\b"), 400, BAD_REQUEST),
        row("lower-case method", false, "local", request("get", "/"), 400, BAD_REQUEST),
        row("HTTP/2.0", false, "local", "GET / HTTP/2.0\r\n\r\n", 400, BAD_REQUEST),
        row("two spaces", false, "local", "GET  / HTTP/1.1\r\n\r\n", 400, BAD_REQUEST),
        row("bare CR", false, "local", "GET / HTTP/1.1\rHost: x\r\n\r\n", 400, BAD_REQUEST),
        row("bare LF lines", false, "local", get("/").replace("\r\n", "\n"), 200, null),
        row("empty request", false, "local", "\r\n", 400, BAD_REQUEST),
        row("no end of headers", false, "127.0.0.1", "GET / HTTP/1.1\r\nHost: x\r\n", 400, BAD_REQUEST),
        row("duplicate header", false, "local", get("/", "host: 127.0.0.1:1"), 400, BAD_REQUEST),
        row("header without name", false, "local", get("/", ": x"), 400, BAD_REQUEST),
        row("header name with underscore", false, "local", get("/", "X_A: 1"), 400, BAD_REQUEST),
        row("long line", false, "local", get("/", "X-A: " + "a".repeat(4092)), 400, BAD_REQUEST),
        row("headers too large", false, "local",
            get("/", IntStream.range(0, 9).mapToObj(i -> "X-" + i + ": " + "a".repeat(2000))
                .toArray(String[]::new)), 400, BAD_REQUEST),
        row("origin null", false, "local", get("/", "Origin: null"), 403, FOREIGN, "!Access-Control-Allow-Origin"),
        row("same origin echoed", false, "local", get("/api/state", "Origin: http://127.0.0.1:{port}"), 200, null,
            "Access-Control-Allow-Origin: http://127.0.0.1:{port}", "Vary: Origin"),
        row("origin of another host", false, "local",
            get("/api/state", "Origin: http://127.0.0.1:{port}").replaceFirst("Host: 127.0.0.1", "Host: localhost"),
            403, FOREIGN),
        row("origin with a path", false, "local", get("/", "Origin: http://127.0.0.1:{port}/"), 403, FOREIGN),
        row("origin with user", false, "local", get("/", "Origin: http://u@127.0.0.1:{port}"), 403, FOREIGN),
        row("origin ftp", false, "local", get("/", "Origin: ftp://127.0.0.1:{port}"), 403, FOREIGN),
        row("blank origin", false, "local", get("/", "Origin:  "), 200, null, "!Access-Control-Allow-Origin"));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("rows")
  void answersEachRequest(String name, boolean publicAccess, String client, String request, int status,
      String body, List<String> headers) throws IOException {
    MapHttpServer server = publicAccess ? open : closed;
    String text = request.replace("{port}", Integer.toString(server.port()));
    Answer answer = client.equals("local") ? overSocket(server.port(), text) : served(server, client, text);
    assertEquals(status, answer.status(), answer.head());
    if (body != null) {
      assertEquals(body, answer.body());
    }
    for (String header : headers) {
      String expected = header.replace("{port}", Integer.toString(server.port()));
      if (expected.startsWith("!")) {
        assertFalse(answer.headers().containsKey(expected.substring(1)), expected);
      } else {
        int colon = expected.indexOf(": ");
        assertEquals(expected.substring(colon + 2), answer.headers().get(expected.substring(0, colon)), expected);
      }
    }
  }

  @Test
  void fixedHeadersComeFirstInOrder() throws IOException {
    Answer answer = overSocket(closed.port(), get("/api/state", "Origin: http://127.0.0.1:{port}")
        .replace("{port}", Integer.toString(closed.port())));
    assertEquals(List.of("Content-Type", "Content-Length", "X-Content-Type-Options", "Referrer-Policy",
        "Content-Security-Policy", "Connection", "Access-Control-Allow-Origin", "Vary", "Cache-Control"),
        new ArrayList<>(answer.headers().keySet()));
    assertTrue(answer.head().startsWith("HTTP/1.1 200 OK\r\n"));
    assertEquals(HttpResponse.CONTENT_SECURITY_POLICY, answer.headers().get("Content-Security-Policy"));
    assertEquals(Integer.toString("{\"coordinates\":true}".length()), answer.headers().get("Content-Length"));
  }

  @Test
  void clearAndRebuildReachTheApi() throws IOException {
    API.calls.clear();
    served(closed, "127.0.0.1", request("DELETE", "/api/cache?world=" + WORLD.toString().toUpperCase())
        .replace("{port}", Integer.toString(closed.port())));
    served(closed, "127.0.0.1", request("POST", "/api/cache/rebuild?world=" + WORLD)
        .replace("{port}", Integer.toString(closed.port())));
    served(closed, "127.0.0.1", get("/api/tile?world=" + WORLD + "&x=-64&z=128&size=64&step=8")
        .replace("{port}", Integer.toString(closed.port())));
    assertEquals(List.of("clear " + WORLD, "rebuild " + WORLD, "viewport -64 -1 128 191 8"), API.calls);
  }

  @Test
  void aRevalidatedViewportIsAnsweredWithoutBuildingItsText() throws IOException {
    String target = get(VP, "If-None-Match: " + ETAG).replace("{port}", Integer.toString(closed.port()));
    long before = API.built.get();
    assertEquals(304, served(closed, "127.0.0.1", target).status());
    assertEquals(304, served(closed, "127.0.0.1", target.replace(VP, VP.replace("/viewport?", "/tile?")
        .replace("minX=0&maxX=255&minZ=-256&maxZ=-1", "x=0&z=0&size=64"))).status());
    assertEquals(before, API.built.get());
    assertEquals(200, served(closed, "127.0.0.1", target.replace(ETAG, "\"other\"")).status());
    assertEquals(before + 1, API.built.get());
  }

  /** A server, never started, with public access on, the given limit and a clock the test moves. */
  static MapHttpServer limited(int requestsPerMinute, AtomicLong now) {
    return new MapHttpServer(new MapHttpServer.Settings("127.0.0.1", 8124, true, TOKEN, false, requestsPerMinute),
        API, PAGE, w -> {}, now::get, MapHttpServer.Timeouts.DEFAULT);
  }

  @Test
  void rateLimitCountsParsedRequestsAndResetsAfterTheWindow() throws IOException {
    AtomicLong now = new AtomicLong(1_000_000);
    MapHttpServer server = limited(30, now);
    String page = get("/").replace("{port}", "8124");
    served(server, REMOTE, "garbage\r\n\r\n"); // a bad request is not counted
    for (int i = 0; i < 29; i++) {
      assertEquals(200, served(server, REMOTE, page).status());
    }
    assertEquals(204, served(server, REMOTE, request("OPTIONS", "/").replace("{port}", "8124")).status());
    now.addAndGet(59_999);
    Answer refused = served(server, REMOTE, get("/", "Origin: http://evil.example").replace("{port}", "8124"));
    assertEquals(429, refused.status());
    assertEquals("{\"error\":\"요청이 너무 많습니다. 잠시 후 다시 시도하세요.\"}", refused.body());
    assertEquals("60", refused.headers().get("Retry-After"));
    assertEquals("no-store", refused.headers().get("Cache-Control"));
    assertNull(refused.headers().get("Access-Control-Allow-Origin"), "a foreign origin is never echoed");
    Answer sameOrigin = served(server, REMOTE, get("/", "Origin: http://127.0.0.1:8124").replace("{port}", "8124"));
    assertEquals(429, sameOrigin.status());
    assertEquals("http://127.0.0.1:8124", sameOrigin.headers().get("Access-Control-Allow-Origin"));
    assertEquals(200, served(server, "192.0.2.8", page).status(), "another address has its own window");
    now.addAndGet(1);
    assertEquals(200, served(server, REMOTE, page).status());
  }

  @Test
  void loopbackHasABudgetOfTenTimesTheLimitWhileOtherAddressesKeepTheirs() throws IOException {
    MapHttpServer server = limited(120, new AtomicLong(1_000_000));
    String state = get("/api/state").replace("{port}", "8124");
    for (int i = 0; i < 120; i++) {
      assertEquals(200, served(server, REMOTE, get("/").replace("{port}", "8124")).status());
    }
    assertEquals(429, served(server, REMOTE, state).status(), "a remote address keeps its limit");
    // The page asking every second, the desktop's status reads and a burst of map requests: all answered.
    for (int i = 0; i < 500; i++) {
      assertEquals(200, served(server, "127.0.0.1", state).status(), "loopback request " + i);
    }
    for (int i = 500; i < 1200; i++) {
      served(server, "127.0.0.1", state);
    }
    assertEquals(429, served(server, "127.0.0.1", state).status(), "a proxy on loopback stays bounded");
    assertEquals(200, served(server, "::1", state).status(), "::1 has a window of its own");
  }

  @Test
  void rateLimiterWindowsAndClientCap() {
    AtomicLong now = new AtomicLong(0);
    FixedWindowRateLimiter limiter = new FixedWindowRateLimiter(2, now::get);
    assertTrue(limiter.allow("a"));
    assertTrue(limiter.allow("a"));
    assertFalse(limiter.allow("a"));
    now.set(-5); // the clock went back: a new window
    assertTrue(limiter.allow("a"));
    for (int i = 1; i < FixedWindowRateLimiter.MAX_CLIENTS; i++) {
      assertTrue(limiter.allow("c" + i));
    }
    assertFalse(limiter.allow("new"), "a new remote client beyond the cap");
    assertTrue(limiter.allow("127.0.0.1", true), "a local client is never refused by the cap");
    assertTrue(limiter.allow("a"), "a tracked client keeps its window");
    now.set(59_995);
    assertTrue(limiter.allow("new"), "expired windows are dropped to make room");
    assertEquals(1, limiter.trackedClients());
  }

  @Test
  void tricklingClientsAreCutAtTheRequestDeadlineAndTheQueueMovesOn() throws Exception {
    MapHttpServer server = new MapHttpServer(settings(false, 600), API, PAGE, w -> {}, System::currentTimeMillis,
        new MapHttpServer.Timeouts(1000, 1500));
    server.start();
    try {
      byte[] slow = get("/").replace("{port}", Integer.toString(server.port())).getBytes(StandardCharsets.UTF_8);
      List<Socket> tricklers = new ArrayList<>();
      for (int i = 0; i < 4; i++) {
        Socket socket = new Socket(InetAddress.getLoopbackAddress(), server.port());
        socket.setSoTimeout(100);
        tricklers.add(socket);
      }
      long start = System.nanoTime();
      Socket fifth = new Socket(InetAddress.getLoopbackAddress(), server.port());
      fifth.setSoTimeout(10_000);
      fifth.getOutputStream().write(slow);
      boolean[] cut = new boolean[4];
      // One byte per 200 ms and client, for at most 8 seconds: far longer than the deadline.
      for (int tick = 0; tick < 40 && !allTrue(cut); tick++) {
        for (int i = 0; i < 4; i++) {
          if (!cut[i]) {
            cut[i] = trickle(tricklers.get(i), slow[tick]);
          }
        }
        Thread.sleep(200);
      }
      Answer answer = Answer.parse(fifth.getInputStream().readAllBytes());
      long tookMillis = (System.nanoTime() - start) / 1_000_000;
      assertEquals(200, answer.status());
      assertTrue(tookMillis < 6000, "the fifth client waited " + tookMillis + " ms");
      for (int i = 0; i < 4; i++) {
        assertTrue(cut[i], "trickler " + i + " was never cut");
      }
      fifth.close();
      for (Socket socket : tricklers) {
        socket.close();
      }
    } finally {
      server.close();
    }
  }

  @Test
  void fiftyLoopbackClientsAtOnceAreAllAnswered() throws Exception {
    MapHttpServer server = new MapHttpServer(settings(false, 600), API, PAGE, w -> {});
    server.start();
    try {
      // A reverse proxy on loopback: fifty clients at once, each sending its requests one after another.
      String state = get("/api/state").replace("{port}", Integer.toString(server.port()));
      List<String> failures = new CopyOnWriteArrayList<>();
      CountDownLatch go = new CountDownLatch(1);
      List<Thread> clients = new ArrayList<>();
      for (int c = 0; c < 50; c++) {
        Thread client = new Thread(() -> {
          try {
            go.await();
            for (int r = 0; r < 20; r++) {
              int status = overSocket(server.port(), state).status();
              if (status != 200) {
                failures.add("status " + status);
              }
            }
          } catch (IOException | InterruptedException e) {
            failures.add(e.toString());
          }
        });
        client.start();
        clients.add(client);
      }
      go.countDown();
      long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
      for (Thread client : clients) {
        client.join(Math.max(1, TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime())));
        assertFalse(client.isAlive(), "a client still waits");
      }
      assertEquals(List.of(), failures);
    } finally {
      server.close();
    }
  }

  @Test
  void slowHeadsOfAnAddressLeaveRoomForItsStatusReadAndTheOldestGiveWay() throws Exception {
    MapHttpServer server = new MapHttpServer(settings(false, 600), API, PAGE, w -> {});
    server.start();
    List<Socket> slow = new ArrayList<>();
    try {
      String page = get("/").replace("{port}", Integer.toString(server.port()));
      String state = get("/api/state").replace("{port}", Integer.toString(server.port()));
      // Forty connections of 127.0.0.1, each with the first byte of a head that never ends.
      for (int i = 0; i < 40; i++) {
        Socket socket = new Socket(InetAddress.getLoopbackAddress(), server.port());
        socket.getOutputStream().write(page.getBytes(StandardCharsets.UTF_8), 0, 1);
        slow.add(socket);
      }
      // The desktop's status read from the same address is answered at once, and so are ten ordinary requests
      // of another address, one after another (not at the tricklers' time-out).
      Answer answer = overSocket(InetAddress.getLoopbackAddress(), server.port(), state, 2000);
      assertEquals(200, answer.status(), answer.head());
      InetAddress other = InetAddress.getByName("127.0.0.2");
      for (int i = 0; i < 10; i++) {
        assertEquals(200, overSocketFrom(other, server.port(), page).status(), "request " + i);
      }
      // Once the heads are past their grace, a new connection of the address makes the oldest give way, as many
      // as leave it the cap with the new one.
      Thread.sleep(HeadGatherer.HEAD_GRACE_MILLIS + 100);
      Socket newest = new Socket(InetAddress.getLoopbackAddress(), server.port());
      slow.add(newest);
      newest.getOutputStream().write(page.getBytes(StandardCharsets.UTF_8), 0, 1);
      int over = slow.size() - HeadGatherer.LOOPBACK_HEADS;
      for (int i = 0; i < slow.size(); i++) {
        assertEquals(i < over, closedByServer(slow.get(i), i < over ? 2000 : 20),
            "only the oldest beyond the cap are closed: connection " + i);
      }
    } finally {
      for (Socket socket : slow) {
        socket.close();
      }
      server.close();
    }
  }

  @Test
  void pastTheOverallCapTheOldestHeadsAreClosedFirst() throws Exception {
    int cap = 8;
    MapHttpServer server = new MapHttpServer(settings(false, 600), API, PAGE, w -> {}, System::currentTimeMillis,
        MapHttpServer.Timeouts.DEFAULT, cap);
    server.start();
    List<Socket> slow = new ArrayList<>();
    try {
      String page = get("/").replace("{port}", Integer.toString(server.port()));
      // Eleven slow heads of as many addresses, each far below its own address's cap.
      for (int i = 0; i < cap + 3; i++) {
        Socket socket = new Socket(InetAddress.getLoopbackAddress(), server.port(),
            InetAddress.getByName("127.0.1." + (i + 1)), 0);
        socket.getOutputStream().write(page.getBytes(StandardCharsets.UTF_8), 0, 1);
        slow.add(socket);
      }
      for (int i = 0; i < cap + 3; i++) {
        assertEquals(i < 3, closedByServer(slow.get(i), i < 3 ? 2000 : 20), "connection " + i);
      }
      // A whole request past the cap is answered; the oldest head left gives way to it.
      Answer answer = overSocketFrom(InetAddress.getByName("127.0.2.1"), server.port(), page);
      assertEquals(200, answer.status(), answer.head());
      assertTrue(closedByServer(slow.get(3), 2000), "the oldest left gave way");
      for (int i = 4; i < cap + 3; i++) {
        assertFalse(closedByServer(slow.get(i), 20), "connection " + i);
      }
    } finally {
      for (Socket socket : slow) {
        socket.close();
      }
      server.close();
    }
  }

  @Test
  void aWholeRequestThatFindsEveryThreadAndTheQueueTakenIsAnsweredBusy() throws Exception {
    CountDownLatch release = new CountDownLatch(1);
    AtomicInteger held = new AtomicInteger();
    MapApi slowState = new MapApi() {
      @Override
      public String stateJson(boolean includeCoordinates) {
        held.incrementAndGet();
        try {
          release.await(20, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
          Thread.currentThread().interrupt();
        }
        return API.stateJson(includeCoordinates);
      }

      @Override
      public Optional<ApiPayload> viewport(UUID world, int minX, int maxX, int minZ, int maxZ, int step) {
        return API.viewport(world, minX, maxX, minZ, maxZ, step);
      }

      @Override
      public void clear(UUID world) {}

      @Override
      public void rebuild(UUID world) {}
    };
    MapHttpServer server = new MapHttpServer(settings(false, 600), slowState, PAGE, w -> {});
    server.start();
    List<Socket> waiting = new ArrayList<>();
    try {
      byte[] state = get("/api/state").replace("{port}", Integer.toString(server.port()))
          .getBytes(StandardCharsets.UTF_8);
      // Four threads busy and sixty-four requests queued, all from 127.0.0.1.
      for (int i = 0; i < 4 + 64; i++) {
        Socket socket = new Socket(InetAddress.getLoopbackAddress(), server.port());
        socket.setSoTimeout(10_000);
        socket.getOutputStream().write(state);
        waiting.add(socket);
      }
      for (int i = 0; i < 100 && held.get() < 4; i++) {
        Thread.sleep(50);
      }
      assertEquals(4, held.get(), "every thread holds a request");
      Answer busy = overSocket(InetAddress.getLoopbackAddress(), server.port(), new String(state,
          StandardCharsets.UTF_8), 2000);
      assertTrue(busy.head().startsWith("HTTP/1.1 503 Service Unavailable\r\n"), busy.head());
      assertEquals("{\"error\":\"지도 서버가 바쁩니다. 잠시 후 다시 시도하세요.\"}", busy.body());
      assertEquals("1", busy.headers().get("Retry-After"));
      assertEquals("no-store", busy.headers().get("Cache-Control"));
      release.countDown();
      for (int i = 0; i < waiting.size(); i++) {
        assertEquals(200, Answer.parse(waiting.get(i).getInputStream().readAllBytes()).status(), "request " + i);
      }
    } finally {
      release.countDown();
      for (Socket socket : waiting) {
        socket.close();
      }
      server.close();
    }
  }

  @Test
  void anotherMachineThatDoesNotReadHoldsOnlyItsShareAndLeavesTheStatusReadAThread() throws Exception {
    // 127.0.0.2 stands in for another machine; its answers, a page of megabytes, are far more than the socket
    // buffers between the two ends hold.
    InetAddress other = InetAddress.getByName("127.0.0.2");
    MapHttpServer server = new MapHttpServer(settings(true, 600), API, "x".repeat(4 << 20), w -> {},
        System::currentTimeMillis, MapHttpServer.Timeouts.DEFAULT, HeadGatherer.MAX_CONNECTIONS,
        address -> !address.equals(other));
    server.start();
    List<Socket> stalled = new ArrayList<>();
    try {
      byte[] page = get("/").replace("{port}", Integer.toString(server.port())).getBytes(StandardCharsets.UTF_8);
      int sent = ClientPool.REMOTE_REQUESTS + 4;
      for (int i = 0; i < sent; i++) {
        Socket socket = new Socket();
        socket.setReceiveBufferSize(1024);
        socket.bind(new InetSocketAddress(other, 0));
        socket.connect(new InetSocketAddress(InetAddress.getLoopbackAddress(), server.port()), 2000);
        socket.getOutputStream().write(page);
        stalled.add(socket);
      }
      // Those beyond the address's share are told at once to come back; of the rest, as many as there are threads
      // for other machines are being answered, and the others wait their turn without a word.
      int told = sent - ClientPool.REMOTE_REQUESTS + ClientPool.REMOTE_THREADS;
      long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(3);
      while (withBytes(stalled) < told && System.nanoTime() < deadline) {
        Thread.sleep(20);
      }
      // The desktop's status read is answered at once, not after the other machine's answers give up.
      String state = get("/api/state").replace("{port}", Integer.toString(server.port()));
      Answer answer = overSocket(InetAddress.getLoopbackAddress(), server.port(), state, 2000);
      assertEquals(200, answer.status(), answer.head());
      Map<String, Integer> seen = new LinkedHashMap<>();
      for (Socket socket : stalled) {
        InputStream in = socket.getInputStream();
        if (in.available() == 0) {
          seen.merge("waiting", 1, Integer::sum);
          continue;
        }
        socket.setSoTimeout(2000);
        String status = new String(in.readNBytes(12), StandardCharsets.ISO_8859_1);
        if (status.equals("HTTP/1.1 503")) {
          Answer busy = Answer.parse((status + new String(in.readAllBytes(), StandardCharsets.ISO_8859_1))
              .getBytes(StandardCharsets.ISO_8859_1));
          assertEquals("1", busy.headers().get("Retry-After"));
        }
        seen.merge(status, 1, Integer::sum);
      }
      assertEquals(Map.of("HTTP/1.1 503", sent - ClientPool.REMOTE_REQUESTS,
          "HTTP/1.1 200", ClientPool.REMOTE_THREADS,
          "waiting", ClientPool.REMOTE_REQUESTS - ClientPool.REMOTE_THREADS), seen);
    } finally {
      for (Socket socket : stalled) {
        socket.close();
      }
      server.close();
    }
  }

  /** How many of the sockets have an answer's first bytes to read. */
  private static int withBytes(List<Socket> sockets) throws IOException {
    int count = 0;
    for (Socket socket : sockets) {
      count += socket.getInputStream().available() >= 12 ? 1 : 0;
    }
    return count;
  }

  /** The answer to a request sent from the given loopback address to 127.0.0.1. */
  static Answer overSocketFrom(InetAddress from, int port, String request) throws IOException {
    try (Socket socket = new Socket(InetAddress.getLoopbackAddress(), port, from, 0)) {
      socket.setSoTimeout(2000);
      socket.getOutputStream().write(request.getBytes(StandardCharsets.UTF_8));
      return Answer.parse(socket.getInputStream().readAllBytes());
    }
  }

  /**
   * True when the server closed the connection without an answer within the given time; false while it stays
   * open.
   */
  private static boolean closedByServer(Socket socket, int millis) throws IOException {
    socket.setSoTimeout(millis);
    try {
      assertEquals(-1, socket.getInputStream().read(), "no answer to an unfinished head");
      return true;
    } catch (SocketTimeoutException open) {
      return false;
    } catch (SocketException reset) {
      return true;
    }
  }

  @ParameterizedTest
  @CsvSource({
    "192.0.2.7, 8", "127.0.0.1, 32", "127.0.0.9, 32", "::1, 32", "::ffff:127.0.0.1, 32", "2001:db8::1, 8",
  })
  void eachAddressMayHoldAFewUnfinishedHeadsAndLoopbackMore(String address, int cap) throws IOException {
    assertEquals(cap, HeadGatherer.headCap(InetAddress.getByName(address)));
  }

  @ParameterizedTest
  @CsvSource(delimiter = '|', textBlock = """
      192.0.2.7   | 192.0.2.7 127.0.0.1
      2001:db8::1 | 2001:db8:0:0:0:0:0:1 127.0.0.1
      0.0.0.0     | 0.0.0.0
      ::          | 0:0:0:0:0:0:0:0
      127.0.0.1   | 127.0.0.1
      127.0.0.2   | 127.0.0.2
      ::1         | 0:0:0:0:0:0:0:1
      """)
  void oneNonLoopbackAddressIsListenedOnTogetherWithLoopback(String bound, String expected) throws IOException {
    assertEquals(expected, MapHttpServer.listenAddresses(InetAddress.getByName(bound)).stream()
        .map(InetAddress::getHostAddress).collect(Collectors.joining(" ")));
  }

  @Test
  void everyListenedAddressAnswersAtOnePortAndCloseFreesThemAll() throws IOException {
    MapHttpServer server = new MapHttpServer(
        new MapHttpServer.Settings("127.0.0.2", 0, true, TOKEN, false, 600), API, PAGE, w -> {});
    List<InetAddress> addresses = List.of(InetAddress.getByName("127.0.0.2"), InetAddress.getByName("127.0.0.1"));
    server.start(addresses);
    int port = server.port();
    try {
      for (InetAddress address : addresses) {
        String state = get("/api/state").replace("{port}", Integer.toString(port));
        assertEquals(200, overSocket(address, port, state, 5000).status(), address.toString());
      }
    } finally {
      server.close();
    }
    for (InetAddress address : addresses) {
      try (ServerSocket free = new ServerSocket(port, 1, address)) {
        assertEquals(port, free.getLocalPort());
      }
    }
  }

  private static boolean allTrue(boolean[] flags) {
    for (boolean flag : flags) {
      if (!flag) {
        return false;
      }
    }
    return true;
  }

  /** Sends one byte; true once the server has closed the connection without an answer. */
  private static boolean trickle(Socket socket, byte b) {
    try {
      InputStream in = socket.getInputStream();
      try {
        int read = in.read();
        assertEquals(-1, read, "a trickling client gets no answer");
        return true;
      } catch (SocketTimeoutException stillOpen) {
        OutputStream out = socket.getOutputStream();
        out.write(b);
        out.flush();
        return false;
      }
    } catch (IOException reset) {
      return true;
    }
  }

  @Test
  void startBindsNamedDaemonThreadsAndCloseFreesThePort() throws IOException {
    MapHttpServer server = new MapHttpServer(settings(false, 600), API, PAGE, w -> {});
    server.start();
    server.start(); // a second start does nothing
    int port = server.port();
    boolean accept = Thread.getAllStackTraces().keySet().stream()
        .anyMatch(t -> t.getName().equals("EmberkeepMap-HttpAccept") && t.isDaemon());
    assertTrue(accept);
    overSocket(port, get("/").replace("{port}", Integer.toString(port)));
    assertTrue(Thread.getAllStackTraces().keySet().stream()
        .anyMatch(t -> t.getName().equals("EmberkeepMap-HttpClient") && t.isDaemon()));
    MapHttpServer taken = new MapHttpServer(new MapHttpServer.Settings("127.0.0.1", port, false, "", false, 120),
        API, PAGE, w -> {});
    assertThrowsIo(taken);
    server.close();
    taken.start();
    taken.close();
  }

  private static void assertThrowsIo(MapHttpServer server) {
    try {
      server.start();
      server.close();
      throw new AssertionError("bound a port in use");
    } catch (IOException expected) {
      // the bind error is what the plugin logs
    }
  }
}
