package kr.emberkeep.map.web;

import java.util.Objects;
import java.util.function.Supplier;

/**
 * A viewport answer: its entity tag, double quotes included, and its JSON text. The tag is known at once; the
 * text may be built only when it is first asked for, so that a revalidated request costs no query.
 */
public final class ApiPayload {
  private final String etag;
  private Supplier<String> build;
  private String json;

  public ApiPayload(String json, String etag) {
    this.json = Objects.requireNonNull(json);
    this.etag = Objects.requireNonNull(etag);
  }

  private ApiPayload(String etag, Supplier<String> build) {
    this.etag = Objects.requireNonNull(etag);
    this.build = Objects.requireNonNull(build);
  }

  /** A payload whose text is built by `build` on its first use. */
  public static ApiPayload deferred(String etag, Supplier<String> build) {
    return new ApiPayload(etag, build);
  }

  public String etag() {
    return etag;
  }

  public synchronized String json() {
    if (json == null) {
      json = build.get();
      build = null;
    }
    return json;
  }

  @Override
  public boolean equals(Object other) {
    return other instanceof ApiPayload payload && etag.equals(payload.etag) && json().equals(payload.json());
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
