package org.bukkit.configuration.file;

import java.util.LinkedHashMap;
import java.util.Map;
import org.bukkit.configuration.InvalidConfigurationException;

/**
 * A configuration read from a file. Paths separate nested keys with ".". A typed read of a value that is absent
 * or of another type gives the caller's default.
 */
public abstract class FileConfiguration {
  private Map<?, ?> root = new LinkedHashMap<>();

  public abstract void loadFromString(String contents) throws InvalidConfigurationException;

  protected void setRoot(Map<?, ?> values) {
    root = values == null ? new LinkedHashMap<>() : values;
  }

  public Object get(String path) {
    Object node = root;
    for (String part : path.split("\\.", -1)) {
      if (!(node instanceof Map<?, ?> map)) {
        return null;
      }
      node = map.get(part);
    }
    return node;
  }

  public boolean contains(String path) {
    return get(path) != null;
  }

  public boolean getBoolean(String path, boolean def) {
    return get(path) instanceof Boolean value ? value : def;
  }

  public int getInt(String path, int def) {
    Object value = get(path);
    if (value instanceof Integer || value instanceof Long || value instanceof Short || value instanceof Byte) {
      long number = ((Number) value).longValue();
      if (number == (int) number) {
        return (int) number;
      }
    }
    return def;
  }

  /** Scalars read as their text; lists and sections give the default. */
  public String getString(String path, String def) {
    Object value = get(path);
    if (value == null || value instanceof Map<?, ?> || value instanceof Iterable<?>) {
      return def;
    }
    return value.toString();
  }
}
