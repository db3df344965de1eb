package org.bukkit.configuration.file;

/** How a configuration treats its defaults. */
public class FileConfigurationOptions {
  private boolean copyDefaults;

  public boolean copyDefaults() {
    return copyDefaults;
  }

  /** With copying on, saving writes the defaults of keys the configuration does not set. */
  public FileConfigurationOptions copyDefaults(boolean value) {
    copyDefaults = value;
    return this;
  }
}
