// Builds the single-page web UI that every window of the program shows. The output folder `dist` is
// embedded into the program as its asset table: one entry document, hashed files under "/assets/",
// and one chunk per framework page module so that each is fetched only on first use.
import { fileURLToPath } from "node:url";

import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

const fontFolder = fileURLToPath(
  new URL("./node_modules/@fontsource-variable/plus-jakarta-sans/files", import.meta.url),
);

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: "/",
  resolve: {
    alias: { "@fonts": fontFolder },
  },
  server: {
    port: 1420,
    strictPort: true,
    host: "127.0.0.1",
  },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    emptyOutDir: true,
    // The entry document may hold no inline script, and the webview supports module preloading.
    modulePreload: { polyfill: false },
    // Everything is served from the program itself: never inline the font into the style sheet.
    assetsInlineLimit: 0,
    rolldownOptions: {
      output: {
        entryFileNames: "assets/index-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: (asset) =>
          asset.names.some((name) => name.includes("plus-jakarta-sans"))
            ? "assets/PlusJakartaSans-Variable-[hash][extname]"
            : "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    setupFiles: ["tests/unit/setup.ts"],
    restoreMocks: true,
    // A shared CI machine can be slow to render a page in jsdom; no test waits on the wall clock.
    testTimeout: 30_000,
  },
});
