import { useEffect, useState } from "react";
import { callFacility } from "./bridge";
import { inShell } from "./session";

/** The system that runs the native side: the page names its paths, programs and files. */
export type RunningSystem = "windows" | "linux";

/** What the shell says of itself, once a run. */
export interface ShellFacts {
  system: RunningSystem;
  /** Whether the shell can show the desktop's folder dialog; a run without a desktop cannot. */
  folderDialog: boolean;
  /** Whether the page is in the shell's own window; on Windows and without a desktop it is in a browser. */
  window: boolean;
  /** Whether the desktop shows Emberkeep's icon in its notification area; a run without a desktop has none. */
  tray: boolean;
}

/** Until the shell answers, and where it cannot: Windows' texts, folder dialog and icon, the page in a browser. */
export const ASSUMED_FACTS: ShellFacts = { system: "windows", folderDialog: true, window: false, tray: true };
/** The page in a browser without the shell reaches no dialog at all. */
const PREVIEW_FACTS: ShellFacts = { ...ASSUMED_FACTS, folderDialog: false };

let asked: Promise<ShellFacts> | null = null;
let known: ShellFacts | null = inShell ? null : PREVIEW_FACTS;

/** The shell's facts, asked for on first use only; a failed answer leaves the assumed ones. */
export function readShellFacts(): Promise<ShellFacts> {
  if (known) return Promise.resolve(known);
  asked ??= callFacility<ShellFacts>("app/facts")
    .then((facts) => (known = { ...ASSUMED_FACTS, ...facts }))
    .catch(() => ASSUMED_FACTS);
  return asked;
}

/** The shell's facts, the assumed ones until it has answered. */
export function useShellFacts(): ShellFacts {
  const [facts, setFacts] = useState<ShellFacts>(known ?? ASSUMED_FACTS);
  useEffect(() => {
    let current = true;
    void readShellFacts().then((answer) => current && setFacts(answer));
    return () => {
      current = false;
    };
  }, []);
  return facts;
}
