package org.bukkit.event.player;

import org.bukkit.entity.Player;
import org.bukkit.event.Event;

/** Sent by the server; carries the player it is about. */
public class PlayerQuitEvent extends Event {
  private final Player player;

  public PlayerQuitEvent(Player player) {
    this.player = player;
  }

  public Player getPlayer() {
    return player;
  }
}
