package kr.emberkeep.map.state;

import java.util.UUID;
import kr.emberkeep.map.Json;

/** An online player as the state shows it. */
public record PlayerView(String name, UUID uuid, String world, UUID worldId, int x, int y, int z) {
  /** Without coordinates the object has no x, y or z at all. */
  public String toJson(boolean includeCoordinates) {
    StringBuilder out = new StringBuilder(128)
        .append("{\"name\":").append(Json.quote(name))
        .append(",\"uuid\":").append(Json.quote(uuid.toString()))
        .append(",\"world\":").append(Json.quote(world))
        .append(",\"worldUuid\":").append(Json.quote(worldId.toString()));
    if (includeCoordinates) {
      out.append(",\"x\":").append(x).append(",\"y\":").append(y).append(",\"z\":").append(z);
    }
    return out.append('}').toString();
  }
}
