import { MAX_PAGE_FILE_BYTES, tooLargeFileMessage } from "../../shell/requestBody";

/** True when the name ends in ".jar" in any letter case. */
export function isJarFileName(name: string): boolean {
  return name.toLowerCase().endsWith(".jar");
}

/** Why a picked file cannot be the server's own jar, or null when it can. Judged before the file is read. */
export function ownJarProblem({ name, size }: { name: string; size: number }): string | null {
  if (!isJarFileName(name)) return "JAR 파일만 선택할 수 있습니다.";
  if (size > MAX_PAGE_FILE_BYTES) return tooLargeFileMessage(name);
  return null;
}
