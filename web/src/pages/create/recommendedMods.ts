/** The mods a new Fabric server is offered, with their Modrinth slugs. */
export const recommendedMods = [
  { name: "Fabric API", slug: "fabric-api" },
  { name: "Jade", slug: "jade" },
  { name: "Lithium", slug: "lithium" },
  { name: "FerriteCore", slug: "ferrite-core" },
  { name: "spark", slug: "spark" },
] as const;
