import { join } from "node:path";
import { fileURLToPath } from "node:url";

const buildFolder =
  process.env.EMBERKEEP_BUILD_DIR ?? fileURLToPath(new URL("../../../build", import.meta.url));

export const emberkeepExecutable = join(buildFolder, "emberkeep");
export const fakeServerJar = join(buildFolder, "fixtures", "fake-server.jar");
export const serviceFixtureExecutable = join(buildFolder, "fixtures", "service-fixture");
export const screenshotFolder = join(buildFolder, "screenshots");
export const mapPluginJar = join(buildFolder, "EmberkeepMap.jar");
/** The server-API stand-in, the map plugin's test fakes and the YAML library they need. */
export const mapPluginClassPath = [
  join(buildFolder, "map-plugin", "test-classes"),
  join(buildFolder, "map-plugin", "server-api-classes"),
  "/usr/share/java/snakeyaml.jar",
].join(":");
/** The Windows build folder (build-windows/build), set when the Windows tests run. */
export const windowsBuildFolder = process.env.EMBERKEEP_WINDOWS_BUILD_DIR;
