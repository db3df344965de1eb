package org.bukkit.event;

/** An event that a handler may cancel; handlers declared with ignoreCancelled then do not see it. */
public interface Cancellable {
  boolean isCancelled();

  void setCancelled(boolean cancel);
}
