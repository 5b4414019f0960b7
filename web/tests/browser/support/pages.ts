// Opening a page of the production build in the browser session, with or without the fake bridge, and
// collecting what it did: page errors, console messages and the requests it made.
import { join } from "node:path";

import type { Page } from "playwright-core";

import type { Session } from "./browser";
import { injectFakeBridge, type FakeBridgeConfig } from "./fake-bridge";
import { resultsDir } from "./paths";

export interface OpenedPage {
  page: Page;
  errors: string[];
  console: string[];
}

export interface OpenOptions {
  bridge?: FakeBridgeConfig;
  viewport?: { width: number; height: number };
  colorScheme?: "light" | "dark";
  /** Installs the controllable clock before the page's scripts run, at this time when a number. */
  clock?: boolean | number;
}

/** The main window's size. */
export const mainWindowSize = { width: 404, height: 668 };

export async function openPage(session: Session, path: string, options: OpenOptions = {}): Promise<OpenedPage> {
  const page = await session.context.newPage();
  const errors: string[] = [];
  const messages: string[] = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => messages.push(message.text()));
  await page.setViewportSize(options.viewport ?? mainWindowSize);
  await page.emulateMedia({ colorScheme: options.colorScheme ?? "light" });
  if (options.clock !== undefined && options.clock !== false) {
    await page.clock.install(typeof options.clock === "number" ? { time: options.clock } : {});
  }
  if (options.bridge) await injectFakeBridge(page, options.bridge);
  await page.goto(session.origin + path);
  return { page, errors, console: messages };
}

export function screenshot(page: Page, name: string): Promise<Buffer> {
  return page.screenshot({ path: join(resultsDir, `${name}.png`) });
}

/** The main window's page name, as its controller shows it. */
export function mainPage(page: Page): Promise<string | null> {
  return page.locator("[data-main-page]").getAttribute("data-main-page");
}
