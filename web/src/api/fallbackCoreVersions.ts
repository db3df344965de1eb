// prettier-ignore
const baseVersions = [
  "1.21.11", "1.21.10", "1.21.9", "1.21.8", "1.21.7", "1.21.6", "1.21.5", "1.21.4", "1.21.3", "1.21.1", "1.21",
  "1.20.6", "1.20.5", "1.20.4", "1.20.3", "1.20.2", "1.20.1", "1.20",
  "1.19.4", "1.19.3", "1.19.2", "1.19.1", "1.19",
  "1.18.2", "1.18.1", "1.18",
] as const;

/** The built-in Minecraft versions of a core, newest first, for when its catalogue cannot be read. */
export function fallbackCoreVersions(core: string): [string, ...string[]] {
  switch (core) {
    case "paper":
    case "folia":
      return ["26.1.2", ...baseVersions];
    case "purpur":
    case "neoforge":
      return ["26.1.2", "26.1.1", "26.1", ...baseVersions];
    case "arclight":
      return ["1.21.1", "1.20.4", "1.20.1", "1.19.2", "1.18.2"];
    case "mohist":
      return ["1.21.4", "1.20.6", "1.20.2", "1.20.1", "1.19.4", "1.19.2", "1.18.2"];
    case "youer":
      return ["1.21.1"];
    case "spongevanilla":
      return [
        "1.21.8",
        "1.21.4",
        "1.21.3",
        "1.21",
        "1.20.6",
        "1.20.4",
        "1.20.2",
        "1.19.4",
        "1.19.2",
        "1.18.2",
      ];
    case "velocity":
      return ["3.4.0", "3.3.0", "3.2.0"];
    case "waterfall":
      return ["1.20.4", "1.20.2", "1.20.1", "1.19.4", "1.19.2", "1.18.2", "1.18"];
    default:
      return [...baseVersions];
  }
}
