import { MAX_PAGE_FILE_BYTES, tooLargeFileMessage } from "../../../shell/requestBody";
import { isJarFileName } from "../../create/jarFile";

/** What becomes of files handed to the plugin block: nothing, a refusal for the banner, or the jars to send. */
export type PluginUpload<F> =
  { kind: "nothing" } | { kind: "refused"; message: string } | { kind: "send"; jars: F[] };

/**
 * Sorts out dropped or picked files before any of them is read. A running server takes none; only ".jar"
 * files go on; one jar too large to send refuses the whole batch, so that nothing half-arrives.
 */
export function planPluginUpload<F extends { name: string; size: number }>(
  files: readonly F[],
  running: boolean,
): PluginUpload<F> {
  if (files.length === 0) return { kind: "nothing" };
  if (running)
    return { kind: "refused", message: "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다." };
  const jars = files.filter((file) => isJarFileName(file.name));
  if (jars.length === 0) return { kind: "refused", message: "플러그인 .jar 파일만 추가할 수 있습니다." };
  const tooLarge = jars.find((file) => file.size > MAX_PAGE_FILE_BYTES);
  if (tooLarge) return { kind: "refused", message: tooLargeFileMessage(tooLarge.name) };
  return { kind: "send", jars };
}

export function pluginsAddedMessage(count: number): string {
  return `${count}개 플러그인을 plugins 폴더에 추가했습니다.`;
}
