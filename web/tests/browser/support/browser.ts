// Debian's Chromium, headless, with a fresh profile and the flags that keep it off the network.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { chromium, type BrowserContext } from "playwright-core";
import { afterAll, beforeAll } from "vitest";

import { chromiumPath } from "./paths";
import { serveFolder, type StaticServer } from "./server";

export interface Browser {
  context: BrowserContext;
  close(): Promise<void>;
}

export async function launchBrowser(): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), "tarnwick-chromium-"));
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args,
    viewport: { width: 900, height: 1100 },
    deviceScaleFactor: 1,
    colorScheme: "light",
    reducedMotion: "no-preference",
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export interface Session {
  /** The browser context, once the suite has started. */
  readonly context: BrowserContext;
  /** The static server's origin, "http://127.0.0.1:PORT". */
  readonly origin: string;
}

/** Serves the folder and starts the browser before the suite's tests, and stops both after them. */
export function browserSession(folder: string): Session {
  let browser: Browser | undefined;
  let server: StaticServer | undefined;
  beforeAll(async () => {
    server = await serveFolder(folder);
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    get context() {
      if (!browser) throw new Error("the browser has not started");
      return browser.context;
    },
    get origin() {
      if (!server) throw new Error("the server has not started");
      return server.origin;
    },
  };
}
