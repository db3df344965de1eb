package kr.emberkeep.map.web;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URLDecoder;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.regex.Pattern;

/** One parsed request: the request line, the headers and the query. Bodies are never accepted. */
public record HttpRequest(
    String method, String path, Map<String, String> query, Map<String, String> headers, InetAddress remoteAddress) {
  static final int MAX_REQUEST_LINE = 4096;
  static final int MAX_HEADER_LINE = 4096;
  static final int MAX_HEADER_BYTES = 16_384;
  static final int MAX_QUERY_ITEMS = 16;
  private static final int MAX_TARGET = 2048;
  private static final int MAX_HEADER_VALUE = 2048;
  private static final int MAX_QUERY_VALUE = 128;
  private static final Pattern METHOD = Pattern.compile("[A-Z]{3,7}");
  private static final Pattern HEADER_NAME = Pattern.compile("[a-z0-9-]{1,64}");
  private static final Pattern QUERY_NAME = Pattern.compile("[A-Za-z][A-Za-z0-9-]{0,31}");
  private static final Pattern HOST = Pattern.compile("[A-Za-z0-9.\\-\\[\\]:]{1,255}");

  /** A request that breaks the protocol or one of the limits; the message is the reason, kept in the server. */
  public static final class BadRequestException extends IOException {
    public BadRequestException(String reason) {
      super(reason);
    }
  }

  public HttpRequest {
    query = Collections.unmodifiableMap(new LinkedHashMap<>(query));
    headers = Collections.unmodifiableMap(new LinkedHashMap<>(headers));
  }

  /** Reads one request head from the stream; fails with {@link BadRequestException} or the stream's error. */
  public static HttpRequest read(InputStream in, InetAddress remoteAddress) throws IOException {
    String requestLine = readLine(in, MAX_REQUEST_LINE);
    if (requestLine == null || requestLine.isBlank()) {
      throw new BadRequestException("empty request");
    }
    String[] parts = requestLine.split(" ", -1);
    if (parts.length != 3 || !(parts[2].equals("HTTP/1.0") || parts[2].equals("HTTP/1.1"))) {
      throw new BadRequestException("invalid request line");
    }
    String method = parts[0];
    if (!METHOD.matcher(method).matches()) {
      throw new BadRequestException("invalid method");
    }
    String target = parts[1];
    if (target.length() > MAX_TARGET || !target.startsWith("/") || target.indexOf('\\') >= 0) {
      throw new BadRequestException("invalid target");
    }
    Map<String, String> headers = readHeaders(in);
    if (headers.containsKey("transfer-encoding")
        || (headers.containsKey("content-length") && !headers.get("content-length").equals("0"))) {
      throw new BadRequestException("request bodies are not supported");
    }
    URI uri;
    try {
      uri = new URI(target);
    } catch (URISyntaxException e) {
      throw new BadRequestException("invalid request URI");
    }
    if (uri.getScheme() != null || uri.getRawFragment() != null || uri.getRawPath() == null
        || uri.getRawPath().isEmpty()) {
      throw new BadRequestException("invalid request URI");
    }
    String path = decodePath(uri.getRawPath());
    if (!path.startsWith("/") || path.contains("..") || path.indexOf('\0') >= 0 || path.indexOf('\\') >= 0) {
      throw new BadRequestException("unsafe request path");
    }
    return new HttpRequest(method, path, parseQuery(uri.getRawQuery()), headers, remoteAddress);
  }

  /** The value of a header, whatever the case of the name asked for. */
  public Optional<String> header(String name) {
    return Optional.ofNullable(headers.get(name.toLowerCase(Locale.ROOT)));
  }

  /**
   * True when the request carries no Origin, or one that names exactly this request's Host over http or https.
   */
  public boolean hasValidSameOrigin() {
    Optional<String> origin = header("origin");
    if (origin.isEmpty() || origin.get().isBlank()) {
      return true;
    }
    if (origin.get().equals("null")) {
      return false;
    }
    Optional<String> host = header("host");
    if (host.isEmpty() || !HOST.matcher(host.get()).matches()) {
      return false;
    }
    try {
      URI uri = new URI(origin.get());
      String scheme = uri.getScheme();
      return scheme != null
          && (scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https"))
          && uri.getRawUserInfo() == null
          && (uri.getRawPath() == null || uri.getRawPath().isEmpty())
          && uri.getRawQuery() == null
          && uri.getRawFragment() == null
          && uri.getRawAuthority() != null
          && uri.getRawAuthority().equalsIgnoreCase(host.get());
    } catch (URISyntaxException e) {
      return false;
    }
  }

  private static Map<String, String> readHeaders(InputStream in) throws IOException {
    Map<String, String> headers = new LinkedHashMap<>();
    int total = 0;
    while (true) {
      String line = readLine(in, MAX_HEADER_LINE);
      if (line == null) {
        throw new BadRequestException("unexpected end of headers");
      }
      total += line.length() + 2;
      if (total > MAX_HEADER_BYTES) {
        throw new BadRequestException("headers too large");
      }
      if (line.isEmpty()) {
        return headers;
      }
      int colon = line.indexOf(':');
      if (colon < 1) {
        throw new BadRequestException("invalid header");
      }
      String name = line.substring(0, colon).trim().toLowerCase(Locale.ROOT);
      String value = line.substring(colon + 1).trim();
      if (!HEADER_NAME.matcher(name).matches() || value.length() > MAX_HEADER_VALUE || headers.containsKey(name)) {
        throw new BadRequestException("invalid or duplicate header");
      }
      headers.put(name, value);
    }
  }

  /** A line up to LF (a CR must precede the LF), as ISO-8859-1; null at the end of input with nothing read. */
  private static String readLine(InputStream in, int limit) throws IOException {
    StringBuilder line = new StringBuilder();
    boolean any = false;
    while (true) {
      int b = in.read();
      if (b < 0) {
        return any ? line.toString() : null;
      }
      any = true;
      if (b == '\n') {
        return line.toString();
      }
      if (b == '\r') {
        if (in.read() != '\n') {
          throw new BadRequestException("invalid line ending");
        }
        return line.toString();
      }
      if (line.length() >= limit) {
        throw new BadRequestException("request line too long");
      }
      line.append((char) b);
    }
  }

  private static String decodePath(String raw) throws BadRequestException {
    StringBuilder out = new StringBuilder(raw.length());
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    int i = 0;
    while (i < raw.length()) {
      char c = raw.charAt(i);
      if (c != '%') {
        out.append(c);
        i++;
        continue;
      }
      bytes.reset();
      while (i < raw.length() && raw.charAt(i) == '%') {
        int hi = i + 1 < raw.length() ? Character.digit(raw.charAt(i + 1), 16) : -1;
        int lo = i + 2 < raw.length() ? Character.digit(raw.charAt(i + 2), 16) : -1;
        if (hi < 0 || lo < 0) {
          throw new BadRequestException("invalid path encoding");
        }
        bytes.write(hi * 16 + lo);
        i += 3;
      }
      try {
        out.append(StandardCharsets.UTF_8.newDecoder()
            .onMalformedInput(CodingErrorAction.REPORT)
            .onUnmappableCharacter(CodingErrorAction.REPORT)
            .decode(ByteBuffer.wrap(bytes.toByteArray())));
      } catch (CharacterCodingException e) {
        throw new BadRequestException("invalid path encoding");
      }
    }
    return out.toString();
  }

  private static Map<String, String> parseQuery(String raw) throws BadRequestException {
    Map<String, String> query = new LinkedHashMap<>();
    if (raw == null || raw.isEmpty()) {
      return query;
    }
    String[] items = raw.split("&", -1);
    if (items.length > MAX_QUERY_ITEMS) {
      throw new BadRequestException("too many query parameters");
    }
    for (String item : items) {
      int eq = item.indexOf('=');
      String name;
      String value;
      try {
        name = URLDecoder.decode(eq < 0 ? item : item.substring(0, eq), StandardCharsets.UTF_8);
        value = eq < 0 ? "" : URLDecoder.decode(item.substring(eq + 1), StandardCharsets.UTF_8);
      } catch (IllegalArgumentException e) {
        throw new BadRequestException("invalid query encoding");
      }
      if (!QUERY_NAME.matcher(name).matches() || value.length() > MAX_QUERY_VALUE || query.containsKey(name)) {
        throw new BadRequestException("invalid or duplicate query parameter");
      }
      query.put(name, value);
    }
    return query;
  }
}
