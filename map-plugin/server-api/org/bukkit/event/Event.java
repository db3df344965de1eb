package org.bukkit.event;

/** Something that happened on the server. */
public abstract class Event {}
