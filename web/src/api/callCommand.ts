import { failureMessage } from "../lib/failureMessage";
import { invoke } from "../shell/bridge";
import { inShell } from "../shell/session";

const PREVIEW_DELAY_MS = 120;

/** What an operation answers in the browser preview: a value, or a function that makes one or fails. */
export type PreviewFallback<T> = T | (() => T);

/** The preview fallback of an operation that only the desktop application can perform. */
export function desktopOnly(label: string): () => never {
  return () => {
    throw new Error(`${label} 기능은 Emberkeep 데스크톱 앱에서만 사용할 수 있습니다.`);
  };
}

/** Runs a native command. Every failure becomes an error whose message is fit to show unchanged. */
export async function callCommand<T>(name: string, args: object, fallback: PreviewFallback<T>): Promise<T> {
  if (!inShell) {
    await new Promise((resolve) => setTimeout(resolve, PREVIEW_DELAY_MS));
    return fallback instanceof Function ? fallback() : fallback;
  }
  try {
    return await invoke<T>(name, args);
  } catch (cause) {
    throw new Error(failureMessage(cause, "명령 실행 중 오류가 발생했습니다."), { cause });
  }
}
