package org.bukkit.plugin;

/** The common base of plugins. */
public abstract class PluginBase implements Plugin {}
