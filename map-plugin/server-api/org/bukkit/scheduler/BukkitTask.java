package org.bukkit.scheduler;

/** A scheduled task. */
public interface BukkitTask {
  int getTaskId();

  void cancel();
}
