import { fileURLToPath } from "node:url";

export const webRoot = fileURLToPath(new URL("../../../", import.meta.url));
export const distDir = fileURLToPath(new URL("../../../dist/", import.meta.url));
export const galleryDir = fileURLToPath(new URL("../gallery/", import.meta.url));
export const galleryBuildDir = fileURLToPath(new URL("../../../.test-build/gallery/", import.meta.url));
export const resultsDir = fileURLToPath(new URL("../../../test-results/", import.meta.url));
export const chromiumPath = process.env.TARNWICK_CHROMIUM ?? "/usr/bin/chromium";
