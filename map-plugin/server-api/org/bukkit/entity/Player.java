package org.bukkit.entity;

/** An online player. */
public interface Player extends Entity {
  String getName();
}
