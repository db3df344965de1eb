/** The major Java version to recommend for a Minecraft (or proxy) version. */
export function recommendedJavaFor(version: string): number {
  const [major = 0, minor = 0] = version.split(".").map((piece) => Number(piece) || 0);
  if (major >= 26) return 25;
  if (major > 1 || (major === 1 && minor >= 20)) return 21;
  if (major === 1 && minor >= 18) return 17;
  return 8;
}
