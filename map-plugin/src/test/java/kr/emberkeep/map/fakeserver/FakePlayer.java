package kr.emberkeep.map.fakeserver;

import java.util.UUID;
import org.bukkit.Location;
import org.bukkit.World;
import org.bukkit.entity.Player;

/** A player standing at a fixed place. */
public record FakePlayer(String getName, UUID getUniqueId, World getWorld, Location getLocation) implements Player {
  public static FakePlayer at(String name, World world, double x, double y, double z) {
    return new FakePlayer(name, UUID.nameUUIDFromBytes(name.getBytes(java.nio.charset.StandardCharsets.UTF_8)),
        world, new Location(world, x, y, z));
  }
}
