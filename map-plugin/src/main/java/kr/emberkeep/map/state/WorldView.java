package kr.emberkeep.map.state;

import java.util.UUID;
import kr.emberkeep.map.Json;
import kr.emberkeep.map.cache.MapBounds;

/** A loaded world and its map cache as the state shows them. */
public record WorldView(
    String name,
    UUID uuid,
    String environment,
    int spawnX,
    int spawnZ,
    long revision,
    long updatedAt,
    int chunkCount,
    int sampleCount,
    MapBounds bounds) {
  public String toJson() {
    StringBuilder out = new StringBuilder(256)
        .append("{\"name\":").append(Json.quote(name))
        .append(",\"uuid\":").append(Json.quote(uuid.toString()))
        .append(",\"environment\":").append(Json.quote(environment))
        .append(",\"spawnX\":").append(spawnX)
        .append(",\"spawnZ\":").append(spawnZ)
        .append(",\"revision\":").append(revision)
        .append(",\"updatedAt\":").append(updatedAt)
        .append(",\"chunkCount\":").append(chunkCount)
        .append(",\"sampleCount\":").append(sampleCount)
        .append(",\"bounds\":");
    if (bounds == null || bounds.empty()) {
      out.append("null");
    } else {
      out.append("{\"minX\":").append(bounds.minX())
          .append(",\"maxX\":").append(bounds.maxX())
          .append(",\"minZ\":").append(bounds.minZ())
          .append(",\"maxZ\":").append(bounds.maxZ())
          .append('}');
    }
    return out.append('}').toString();
  }
}
