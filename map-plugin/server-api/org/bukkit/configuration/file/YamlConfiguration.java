package org.bukkit.configuration.file;

import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.bukkit.configuration.InvalidConfigurationException;
import org.yaml.snakeyaml.DumperOptions;
import org.yaml.snakeyaml.LoaderOptions;
import org.yaml.snakeyaml.Yaml;
import org.yaml.snakeyaml.constructor.SafeConstructor;

/** A configuration in YAML. */
public class YamlConfiguration extends FileConfiguration {
  /** Reads a file; a missing or unreadable file gives an empty configuration. */
  public static YamlConfiguration loadConfiguration(File file) {
    YamlConfiguration config = new YamlConfiguration();
    try {
      config.load(file);
    } catch (IOException | InvalidConfigurationException e) {
      // An empty configuration, as the server gives for a file it cannot read.
    }
    return config;
  }

  @Override
  public void loadFromString(String contents) throws InvalidConfigurationException {
    Object document;
    try {
      document = new Yaml(new SafeConstructor(new LoaderOptions())).load(contents);
    } catch (RuntimeException e) {
      throw new InvalidConfigurationException(e.getMessage(), e);
    }
    if (document != null && !(document instanceof Map<?, ?>)) {
      throw new InvalidConfigurationException("the document is not a mapping of keys", null);
    }
    setRoot((Map<?, ?>) document);
    comments().clear();
    StringBuilder above = new StringBuilder();
    for (String line : contents.split("\r?\n", -1)) {
      if (line.isBlank() || line.startsWith("#")) {
        above.append(line).append('\n');
      } else if (!Character.isWhitespace(line.charAt(0)) && line.indexOf(':') > 0) {
        comments().put(line.substring(0, line.indexOf(':')).trim(), above.toString());
        above.setLength(0);
      }
    }
  }

  @Override
  public String saveToString() {
    Map<Object, Object> values = new LinkedHashMap<>();
    Map<String, String> above = new LinkedHashMap<>();
    FileConfiguration defaults = getDefaults();
    if (defaults != null && options().copyDefaults()) {
      values.putAll(defaults.root());
      above.putAll(defaults.comments());
    }
    values.putAll(root());
    above.putAll(comments());
    DumperOptions dump = new DumperOptions();
    dump.setDefaultFlowStyle(DumperOptions.FlowStyle.BLOCK);
    Yaml yaml = new Yaml(dump);
    StringBuilder out = new StringBuilder();
    List<Object> keys = new ArrayList<>(values.keySet());
    for (Object key : keys) {
      out.append(above.getOrDefault(key.toString(), ""));
      out.append(yaml.dump(Map.of(key, values.get(key))));
    }
    return out.toString();
  }
}
