package org.bukkit.scheduler;

import org.bukkit.plugin.Plugin;

/** Runs tasks on the server's main thread, counted in ticks. Safe to call from any thread. */
public interface BukkitScheduler {
  BukkitTask runTask(Plugin plugin, Runnable task);

  BukkitTask runTaskTimer(Plugin plugin, Runnable task, long delay, long period);

  void cancelTasks(Plugin plugin);
}
