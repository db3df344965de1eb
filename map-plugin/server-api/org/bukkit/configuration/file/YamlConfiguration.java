package org.bukkit.configuration.file;

import java.util.Map;
import org.bukkit.configuration.InvalidConfigurationException;
import org.yaml.snakeyaml.LoaderOptions;
import org.yaml.snakeyaml.Yaml;
import org.yaml.snakeyaml.constructor.SafeConstructor;

/** A configuration in YAML. */
public class YamlConfiguration extends FileConfiguration {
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
  }
}
