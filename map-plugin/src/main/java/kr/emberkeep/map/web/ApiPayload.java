package kr.emberkeep.map.web;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Objects;
import java.util.function.Supplier;

/**
 * A viewport answer: its entity tag, double quotes included, and its JSON text. The tag is known at once; the
 * text is built only when it is first asked for, so that a revalidated request costs no query.
 */
public final class ApiPayload {
  private final String etag;
  private Supplier<byte[]> build;
  private byte[] body;

  private ApiPayload(String etag, Supplier<byte[]> build) {
    this.etag = Objects.requireNonNull(etag);
    this.build = Objects.requireNonNull(build);
  }

  /** A payload whose text, as UTF-8 bytes, is built by `build` on its first use. */
  public static ApiPayload deferred(String etag, Supplier<byte[]> build) {
    return new ApiPayload(etag, build);
  }

  public String etag() {
    return etag;
  }

  public String json() {
    return new String(body(), StandardCharsets.UTF_8);
  }

  /** The text as UTF-8 bytes, built on the first call; the caller must not change them. */
  public synchronized byte[] body() {
    if (body == null) {
      body = build.get();
      build = null;
    }
    return body;
  }

  @Override
  public boolean equals(Object other) {
    return other instanceof ApiPayload payload && etag.equals(payload.etag) && Arrays.equals(body(), payload.body());
  }

  @Override
  public int hashCode() {
    return etag.hashCode();
  }

  @Override
  public String toString() {
    return "ApiPayload[etag=" + etag + "]";
  }
}
