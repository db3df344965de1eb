package kr.emberkeep.map.cache;

import java.util.UUID;

/** A chunk of a world, by chunk coordinates. */
public record ChunkRef(UUID worldId, int x, int z) {}
