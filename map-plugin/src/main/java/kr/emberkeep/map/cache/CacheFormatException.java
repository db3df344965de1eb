package kr.emberkeep.map.cache;

import java.io.IOException;

/** A cache file that fails validation; the message is the reason. */
public class CacheFormatException extends IOException {
  private static final long serialVersionUID = 1L;

  public CacheFormatException(String reason) {
    super(reason);
  }
}
