package kr.emberkeep.map.web;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Map;

/** One answer: status, content type, body and the extra headers in the order they were added. */
public final class HttpResponse {
  static final String CONTENT_SECURITY_POLICY = "default-src 'self'; script-src 'self' 'unsafe-inline'; "
      + "style-src 'self' 'unsafe-inline'; connect-src 'self'; img-src 'self' data:";
  private static final byte[] NO_BODY = new byte[0];

  private final int status;
  private final String contentType;
  private final byte[] body;
  private final Map<String, String> headers = new LinkedHashMap<>();

  private HttpResponse(int status, String contentType, byte[] body) {
    this.status = status;
    this.contentType = contentType;
    this.body = body;
  }

  public static HttpResponse text(int status, String contentType, String text) {
    return new HttpResponse(status, contentType, text.getBytes(StandardCharsets.UTF_8));
  }

  public static HttpResponse json(int status, String json) {
    return text(status, "application/json; charset=utf-8", json);
  }

  /** A JSON answer already in UTF-8 bytes, which the answer keeps without copying. */
  public static HttpResponse json(int status, byte[] json) {
    return new HttpResponse(status, "application/json; charset=utf-8", json);
  }

  /** A plain-text answer without a body (204, 304). */
  public static HttpResponse empty(int status) {
    return new HttpResponse(status, "text/plain; charset=utf-8", NO_BODY);
  }

  /** Adds an extra header; a name added again keeps its place and takes the new value. */
  public HttpResponse header(String name, String value) {
    headers.put(name, value);
    return this;
  }

  public int status() {
    return status;
  }

  public Map<String, String> headers() {
    return Collections.unmodifiableMap(headers);
  }

  /** Writes the status line, the fixed headers, CORS headers for the allowed origin (or none), extras and body. */
  public void write(OutputStream out, String allowedOrigin) throws IOException {
    StringBuilder head = new StringBuilder(512)
        .append("HTTP/1.1 ").append(status).append(' ').append(reason(status)).append("\r\n")
        .append("Content-Type: ").append(contentType).append("\r\n")
        .append("Content-Length: ").append(body.length).append("\r\n")
        .append("X-Content-Type-Options: nosniff\r\n")
        .append("Referrer-Policy: no-referrer\r\n")
        .append("Content-Security-Policy: ").append(CONTENT_SECURITY_POLICY).append("\r\n")
        .append("Connection: close\r\n");
    if (allowedOrigin != null) {
      head.append("Access-Control-Allow-Origin: ").append(allowedOrigin).append("\r\n").append("Vary: Origin\r\n");
    }
    headers.forEach((name, value) -> head.append(name).append(": ").append(value).append("\r\n"));
    head.append("\r\n");
    out.write(head.toString().getBytes(StandardCharsets.ISO_8859_1));
    out.write(body);
    out.flush();
  }

  static String reason(int status) {
    return switch (status) {
      case 200 -> "OK";
      case 202 -> "Accepted";
      case 204 -> "No Content";
      case 304 -> "Not Modified";
      case 400 -> "Bad Request";
      case 401 -> "Unauthorized";
      case 403 -> "Forbidden";
      case 404 -> "Not Found";
      case 405 -> "Method Not Allowed";
      case 429 -> "Too Many Requests";
      case 503 -> "Service Unavailable";
      default -> "Internal Server Error";
    };
  }
}
