package org.bukkit.plugin;

import java.io.File;
import java.util.logging.Logger;
import org.bukkit.Server;

/** A loaded plugin. */
public interface Plugin {
  File getDataFolder();

  Server getServer();

  boolean isEnabled();

  Logger getLogger();

  String getName();

  void onEnable();

  void onDisable();
}
