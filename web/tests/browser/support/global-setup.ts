// Before the browser tests: the production build must be there (npm run test:browser builds it), the
// browser must be installed, and the controls gallery is built the same way as the production build.
import { existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";

import { build } from "vite";

import { chromiumPath, distDir, galleryBuildDir, galleryDir, resultsDir, webRoot } from "./paths";

export default async function setup() {
  if (!existsSync(chromiumPath)) {
    throw new Error(`No browser at ${chromiumPath}: scripts/setup installs Debian's chromium`);
  }
  if (!existsSync(join(distDir, "index.html"))) {
    throw new Error("No production build in web/dist: run `npm run build` first");
  }
  mkdirSync(resultsDir, { recursive: true });
  await build({
    configFile: join(webRoot, "vite.config.ts"),
    root: galleryDir,
    logLevel: "warn",
    build: { outDir: galleryBuildDir, emptyOutDir: true, chunkSizeWarningLimit: 2000 },
  });
}
