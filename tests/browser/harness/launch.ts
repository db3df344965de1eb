import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { emberkeepExecutable } from "./buildFolder";

/** How the application is started, and how it spells this machine's paths. */
export interface Launch {
  program: string;
  /** The arguments in front of the application's own. */
  leadingArgs: string[];
  /** A path of this machine as the application names it (a data root, a Java program). */
  nativePath(path: string): string;
  /** Whether the application is ended by the page's close, because signals do not reach it. */
  endsByClose: boolean;
}

/** The Linux executable (or a copy of it). */
export function linuxLaunch(program = emberkeepExecutable): Launch {
  return { program, leadingArgs: [], nativePath: (path) => path, endsByClose: false };
}

const wineRun = fileURLToPath(new URL("../../../scripts/wine-run", import.meta.url));

/**
 * emberkeep.exe of the Windows build folder under wine, in the Windows build's prefix. Wine shows this
 * machine's root as drive Z:; its SIGTERM ends the program without its console handler, so it is closed.
 */
export function wineLaunch(windowsBuildFolder: string): Launch {
  return {
    program: wineRun,
    leadingArgs: [join(windowsBuildFolder, "emberkeep.exe")],
    nativePath: (path) => `Z:${path.replaceAll("/", "\\")}`,
    endsByClose: true,
  };
}
