package org.bukkit.configuration;

/** A configuration text that cannot be read. */
public class InvalidConfigurationException extends Exception {
  public InvalidConfigurationException(String message, Throwable cause) {
    super(message, cause);
  }
}
