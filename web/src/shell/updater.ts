import { callFacility } from "./bridge";
import { listen } from "./events";

/** What the shell reports while a release downloads. */
export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

interface NativeProgress {
  id: number;
  event: "started" | "progress" | "finished";
  contentLength?: number | null;
  chunkLength?: number;
}

interface NativeRelease {
  id: number;
  version: string;
  currentVersion: string;
  date: string | null;
  body: string;
  rawJson: string;
}

/** A release that the shell's updater found. It holds a file in the shell once downloaded, until closed. */
export interface UpdateRelease {
  version: string;
  currentVersion: string;
  date?: string;
  body?: string;
  /** The release manifest as received. */
  rawJson: unknown;
  download(onEvent: (event: DownloadEvent) => void, options: { timeout: number }): Promise<void>;
  install(): Promise<void>;
  close(): Promise<void>;
}

function readManifest(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function toEvent(progress: NativeProgress): DownloadEvent {
  if (progress.event === "started") {
    return { event: "Started", data: { contentLength: progress.contentLength ?? undefined } };
  }
  if (progress.event === "progress")
    return { event: "Progress", data: { chunkLength: progress.chunkLength ?? 0 } };
  return { event: "Finished" };
}

function releaseOf(found: NativeRelease): UpdateRelease {
  const { id } = found;
  return {
    version: found.version,
    currentVersion: found.currentVersion,
    date: found.date ?? undefined,
    body: found.body,
    rawJson: readManifest(found.rawJson),
    async download(onEvent, { timeout }) {
      const unlisten = await listen<NativeProgress>("shell-update-progress", (progress) => {
        if (progress.id === id) onEvent(toEvent(progress));
      });
      try {
        await callFacility("updater/download", { id, timeoutMs: timeout });
      } finally {
        unlisten();
      }
    },
    install: () => callFacility("updater/install", { id }),
    close: () => callFacility("updater/close", { id }),
  };
}

/** Asks the updater for a release newer than the running one; it never offers an older one. */
export async function check(options: { timeout: number }): Promise<UpdateRelease | null> {
  const found = await callFacility<NativeRelease | null>("updater/check", { timeoutMs: options.timeout });
  return found ? releaseOf(found) : null;
}
