/** True when the name ends in ".jar" in any letter case. */
export function isJarFileName(name: string): boolean {
  return name.toLowerCase().endsWith(".jar");
}

/** The file's whole content as byte values, the form in which commands take a file. */
export async function fileToBytes(file: Blob): Promise<number[]> {
  return Array.from(new Uint8Array(await file.arrayBuffer()));
}
