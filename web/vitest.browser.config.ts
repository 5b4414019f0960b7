// Browser tests: Debian's Chromium, driven by playwright-core, against the production build in `dist`
// (and a production build of the controls gallery) served on 127.0.0.1. `npm run test:browser` builds
// `dist` first.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/browser/**/*.test.ts"],
    globalSetup: ["tests/browser/support/global-setup.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
