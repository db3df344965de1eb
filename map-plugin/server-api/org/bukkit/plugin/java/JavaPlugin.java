package org.bukkit.plugin.java;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.logging.Level;
import java.util.logging.Logger;
import org.bukkit.Server;
import org.bukkit.configuration.InvalidConfigurationException;
import org.bukkit.configuration.file.FileConfiguration;
import org.bukkit.configuration.file.YamlConfiguration;
import org.bukkit.plugin.PluginBase;

/**
 * A plugin loaded from a jar. Its configuration is config.yml in the data folder, with the jar's config.yml as
 * defaults.
 */
public abstract class JavaPlugin extends PluginBase {
  private Server server;
  private String name;
  private File dataFolder;
  private Logger logger;
  private volatile boolean enabled;
  private FileConfiguration config;

  /** How the server that loads the plugin gives it its place; called once before the plugin is enabled. */
  public final void init(Server owner, String pluginName, File folder, Logger log) {
    server = owner;
    name = pluginName;
    dataFolder = folder;
    logger = log;
  }

  /** Switches the plugin on or off, running onEnable or onDisable when that changes anything. */
  public final void setEnabled(boolean value) {
    if (enabled == value) {
      return;
    }
    enabled = value;
    if (value) {
      onEnable();
    } else {
      onDisable();
    }
  }

  @Override
  public final boolean isEnabled() {
    return enabled;
  }

  @Override
  public final Server getServer() {
    return server;
  }

  @Override
  public final String getName() {
    return name;
  }

  @Override
  public final File getDataFolder() {
    return dataFolder;
  }

  @Override
  public Logger getLogger() {
    return logger;
  }

  @Override
  public void onEnable() {}

  @Override
  public void onDisable() {}

  /** A resource packaged in the plugin's jar, or null. */
  public InputStream getResource(String filename) {
    return getClass().getClassLoader().getResourceAsStream(filename);
  }

  public FileConfiguration getConfig() {
    if (config == null) {
      reloadConfig();
    }
    return config;
  }

  public void reloadConfig() {
    YamlConfiguration fresh = YamlConfiguration.loadConfiguration(new File(dataFolder, "config.yml"));
    try (InputStream defaults = getResource("config.yml")) {
      if (defaults != null) {
        YamlConfiguration packaged = new YamlConfiguration();
        packaged.loadFromString(new String(defaults.readAllBytes(), StandardCharsets.UTF_8));
        fresh.setDefaults(packaged);
      }
    } catch (IOException | InvalidConfigurationException e) {
      logger.log(Level.SEVERE, "Could not read the packaged config.yml", e);
    }
    config = fresh;
  }

  public void saveConfig() {
    try {
      getConfig().save(new File(dataFolder, "config.yml"));
    } catch (IOException e) {
      logger.log(Level.SEVERE, "Could not save config to " + new File(dataFolder, "config.yml"), e);
    }
  }

  /** Writes the packaged config.yml into the data folder unless a file is there. */
  public void saveDefaultConfig() {
    File target = new File(dataFolder, "config.yml");
    if (target.exists()) {
      return;
    }
    try (InputStream packaged = getResource("config.yml")) {
      if (packaged == null) {
        throw new IllegalArgumentException("The embedded resource 'config.yml' cannot be found");
      }
      Files.createDirectories(dataFolder.toPath());
      Files.copy(packaged, target.toPath());
    } catch (IOException e) {
      logger.log(Level.SEVERE, "Could not save config.yml to " + target, e);
    }
  }
}
