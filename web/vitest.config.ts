import { defineConfig } from "vitest/config";

// The unit tests, which lie beside the code they test.
export default defineConfig({
  test: {
    include: ["src/**/*.test.ts"],
    env: { TZ: "Asia/Seoul" },
    cache: false,
    maxWorkers: 2,
    testTimeout: 30_000,
  },
});
