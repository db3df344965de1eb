package org.bukkit.plugin;

import org.bukkit.event.Listener;

/** Registers listeners and switches plugins off. */
public interface PluginManager {
  void registerEvents(Listener listener, Plugin plugin);

  void disablePlugin(Plugin plugin);
}
