package kr.emberkeep.map.state;

import java.util.List;
import kr.emberkeep.map.Json;

/** The server's state as the plugin last collected it. */
public record StateSnapshot(
    String serverName,
    int maxPlayers,
    List<PlayerView> players,
    List<WorldView> worlds,
    int pendingChunks,
    long droppedChunks,
    long generatedAt) {
  public static final int API_VERSION = 2;
  public static final String PLUGIN_VERSION = "2.1.0";

  public StateSnapshot {
    players = List.copyOf(players);
    worlds = List.copyOf(worlds);
  }

  /** The state before the first collection. */
  public static StateSnapshot empty() {
    return new StateSnapshot("Minecraft Server", 0, List.of(), List.of(), 0, 0, System.currentTimeMillis());
  }

  public String toJson(boolean includeCoordinates) {
    StringBuilder out = new StringBuilder(512)
        .append("{\"apiVersion\":").append(API_VERSION)
        .append(",\"pluginVersion\":").append(Json.quote(PLUGIN_VERSION))
        .append(",\"serverName\":").append(Json.quote(serverName))
        .append(",\"online\":").append(players.size())
        .append(",\"maxPlayers\":").append(maxPlayers)
        .append(",\"players\":[");
    for (int i = 0; i < players.size(); i++) {
      out.append(i == 0 ? "" : ",").append(players.get(i).toJson(includeCoordinates));
    }
    out.append("],\"worlds\":[");
    for (int i = 0; i < worlds.size(); i++) {
      out.append(i == 0 ? "" : ",").append(worlds.get(i).toJson());
    }
    return out.append("],\"cache\":{\"pendingChunks\":").append(pendingChunks)
        .append(",\"droppedChunks\":").append(droppedChunks)
        .append("},\"generatedAt\":").append(generatedAt)
        .append('}')
        .toString();
  }
}
