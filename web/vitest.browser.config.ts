import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const resolve = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The tests that drive the built executable through Chromium. They borrow this project's packages.
export default defineConfig({
  resolve: { alias: { "playwright-core": resolve("node_modules/playwright-core/index.mjs") } },
  test: {
    dir: resolve("../tests/browser"),
    server: { deps: { external: [/playwright-core/] } },
    cache: false,
    maxWorkers: 2,
    testTimeout: 120_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 30_000 } },
  },
});
