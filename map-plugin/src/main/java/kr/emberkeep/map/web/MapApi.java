package kr.emberkeep.map.web;

import java.util.Optional;
import java.util.UUID;

/** What the HTTP server asks of the plugin. Called from the server's client threads. */
public interface MapApi {
  String stateJson(boolean includeCoordinates);

  /** The samples of a block rectangle (bounds included), or none when the world has no loaded cache. */
  Optional<ApiPayload> viewport(UUID world, int minX, int maxX, int minZ, int maxZ, int step);

  void clear(UUID world);

  void rebuild(UUID world);
}
