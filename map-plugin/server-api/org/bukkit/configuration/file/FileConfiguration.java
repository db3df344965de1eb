package org.bukkit.configuration.file;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.LinkedHashMap;
import java.util.Map;
import org.bukkit.configuration.InvalidConfigurationException;

/**
 * A configuration read from a file. Paths separate nested keys with ".". A typed read of a value that is absent
 * or of another type gives the caller's default. The lines of comments and blank lines above each top-level key
 * are kept and written back above it.
 */
public abstract class FileConfiguration {
  private Map<Object, Object> root = new LinkedHashMap<>();
  private final Map<String, String> comments = new LinkedHashMap<>();
  private final FileConfigurationOptions options = new FileConfigurationOptions();
  private FileConfiguration defaults;

  public abstract void loadFromString(String contents) throws InvalidConfigurationException;

  public abstract String saveToString();

  @SuppressWarnings("unchecked")
  protected void setRoot(Map<?, ?> values) {
    root = values == null ? new LinkedHashMap<>() : new LinkedHashMap<>((Map<Object, Object>) values);
  }

  protected Map<Object, Object> root() {
    return root;
  }

  protected Map<String, String> comments() {
    return comments;
  }

  public FileConfigurationOptions options() {
    return options;
  }

  public void setDefaults(FileConfiguration values) {
    defaults = values;
  }

  public FileConfiguration getDefaults() {
    return defaults;
  }

  public void load(File file) throws IOException, InvalidConfigurationException {
    loadFromString(Files.readString(file.toPath(), StandardCharsets.UTF_8));
  }

  public void save(File file) throws IOException {
    File parent = file.getAbsoluteFile().getParentFile();
    if (parent != null) {
      Files.createDirectories(parent.toPath());
    }
    Files.writeString(file.toPath(), saveToString(), StandardCharsets.UTF_8);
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

  /** Sets a top-level or nested value; null removes it. */
  @SuppressWarnings("unchecked")
  public void set(String path, Object value) {
    String[] parts = path.split("\\.", -1);
    Map<Object, Object> node = root;
    for (int i = 0; i < parts.length - 1; i++) {
      Object child = node.get(parts[i]);
      if (!(child instanceof Map<?, ?>)) {
        child = new LinkedHashMap<>();
        node.put(parts[i], child);
      }
      node = (Map<Object, Object>) child;
    }
    if (value == null) {
      node.remove(parts[parts.length - 1]);
    } else {
      node.put(parts[parts.length - 1], value);
    }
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
