/** True when the name ends in ".jar" in any letter case. */
export function isJarFileName(name: string): boolean {
  return name.toLowerCase().endsWith(".jar");
}
