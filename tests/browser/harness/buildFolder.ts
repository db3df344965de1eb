import { join } from "node:path";
import { fileURLToPath } from "node:url";

const buildFolder =
  process.env.EMBERKEEP_BUILD_DIR ?? fileURLToPath(new URL("../../../build", import.meta.url));

export const emberkeepExecutable = join(buildFolder, "emberkeep");
export const fakeServerJar = join(buildFolder, "fixtures", "fake-server.jar");
export const serviceFixtureExecutable = join(buildFolder, "fixtures", "service-fixture");
export const screenshotFolder = join(buildFolder, "screenshots");
