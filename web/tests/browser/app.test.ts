// The production build in Chromium: the entry document, the routes, the calls through the program's
// bridge (a scripted fake injected before the page loads), the lazily loaded page modules, and text
// from outside rendered literally.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";

import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";

import { browserSession } from "./support/browser";
import { bridgeCalls, injectFakeBridge, type FakeBridgeConfig } from "./support/fake-bridge";
import { distDir } from "./support/paths";

const hostile = "<img src=x onerror=alert(1)>";
const moduleChunk = /^\/assets\/(core|event|opener|updater|process)-[\w-]+\.js$/;

const homeContext = {
  account: { uid: "u1", email: "kim@example.com", displayName: null, photoUrl: null },
  permissions: { accessibility: true, screenRecording: true },
  displays: [{ id: 1, name: "Virtual-1", rect: { x: 0, y: 0, w: 1920, h: 1080 }, scale: 1, is_primary: true }],
  savedRegions: [],
  hasLastRegion: false,
  selectedDisplay: null,
  defaultIsPublic: true,
  defaultTeamAccess: 20,
  showTrayIcon: true,
  version: "3.0.4",
  platform: "macos",
};

const recording = {
  phase: "recording",
  stepCount: 2,
  pendingUploads: 1,
  target: null,
  steps: [
    { index: 0, description: "Click on 'Save'" },
    { index: 1, description: hostile },
  ],
};

const session = browserSession(distDir);

interface Opened {
  page: Page;
  requests: string[];
  dialogs: string[];
  errors: string[];
}

async function open(path: string, bridge?: FakeBridgeConfig): Promise<Opened> {
  const page = await session.context.newPage();
  const requests: string[] = [];
  const dialogs: string[] = [];
  const errors: string[] = [];
  page.on("request", (request) => requests.push(new URL(request.url()).pathname));
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  if (bridge) await injectFakeBridge(page, bridge);
  await page.goto(session.origin + path);
  return { page, requests, dialogs, errors };
}

const modulesRequested = (requests: string[]) =>
  [...new Set(requests.filter((path) => moduleChunk.test(path)).map((path) => moduleChunk.exec(path)![1]))].sort();

describe("the build output", () => {
  it("is one entry document and hashed files under /assets/, with one chunk per page module", () => {
    const top = readdirSync(distDir).sort();
    expect(top).toEqual(["assets", "index.html"]);
    const assets = readdirSync(join(distDir, "assets"));
    for (const name of ["core", "event", "opener", "updater", "process"]) {
      expect(assets.filter((file) => new RegExp(`^${name}-[\\w-]{8}\\.js$`).test(file))).toHaveLength(1);
    }
    expect(assets.filter((file) => /^index-[\w-]{8}\.js$/.test(file))).toHaveLength(1);
    expect(assets.filter((file) => /^index-[\w-]{8}\.css$/.test(file))).toHaveLength(1);
    expect(assets.filter((file) => /^PlusJakartaSans-Variable-[\w-]{8}\.woff2$/.test(file))).toHaveLength(1);
  });

  it("has an entry document with the root element, the module script and the style sheet, and no inline script or style", () => {
    const html = readFileSync(join(distDir, "index.html"), "utf8");
    expect(html).toMatch(/<html lang="en">/);
    expect(html).toMatch(/<meta charset="UTF-8" \/>/);
    expect(html).toMatch(/<meta name="viewport" content="width=device-width, initial-scale=1.0" \/>/);
    expect(html).toMatch(/<script type="module" crossorigin src="\/assets\/index-[\w-]{8}\.js"><\/script>/);
    expect(html).toMatch(/<link rel="stylesheet" crossorigin href="\/assets\/index-[\w-]{8}\.css">/);
    expect(html).toMatch(/<div id="root"><\/div>/);
    expect(html).not.toMatch(/<script(?![^>]*\bsrc=)/);
    expect(html).not.toMatch(/<style|style=/);
  });
});

describe("inside the application (fake bridge)", () => {
  it("the main route calls home_context and snapshot and listens to app:state", async () => {
    const { page, requests, errors } = await open("/", {
      windowLabel: "main",
      answers: { home_context: homeContext, snapshot: { ...recording, phase: "idle" } },
    });
    await expect.poll(() => page.locator('[data-field="version"]').textContent()).toBe("v3.0.4");

    const calls = await bridgeCalls(page);
    expect(calls).toContainEqual({ cmd: "home_context", args: {} });
    expect(calls).toContainEqual({ cmd: "snapshot", args: {} });
    expect(calls).toContainEqual({
      cmd: "plugin:event|listen",
      args: { event: "app:state", target: { kind: "Any" }, handler: expect.any(Number) },
    });
    expect(calls.filter((call) => !call.cmd.startsWith("plugin:")).map((c) => c.cmd).sort()).toEqual([
      "home_context",
      "snapshot",
    ]);

    // Inside the application on Linux the labels name the shortcuts the program registers.
    expect(await page.locator('[data-shortcut="start"]').textContent()).toBe("Super+Alt+3");
    expect(await page.locator('[data-shortcut="save"]').textContent()).toBe("Super+Alt+4");

    // The program's events reach the page through window.__TARNWICK__.dispatchEvent.
    const delivered = await page.evaluate(() =>
      window.__fakeBridge.emit("app:state", { phase: "paused", stepCount: 1, pendingUploads: 0, target: null, steps: [] }),
    );
    expect(delivered).toBe(1);
    await expect.poll(() => page.getByText("step captured").count()).toBe(1);

    // The page merged its members into the injected object.
    const global = await page.evaluate(() => ({
      windowLabel: window.__TARNWICK__?.windowLabel,
      injected: window.__TARNWICK__?.injected,
      dispatchEvent: typeof window.__TARNWICK__?.dispatchEvent,
    }));
    expect(global).toEqual({ windowLabel: "main", injected: true, dispatchEvent: "function" });

    expect(modulesRequested(requests)).toEqual(["core", "event"]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("renders text from outside literally, never as HTML", async () => {
    const { page, dialogs, errors } = await open("/", {
      windowLabel: "main",
      answers: { home_context: homeContext, snapshot: recording },
    });
    const steps = page.locator('[data-part="steps"] li');
    await expect.poll(() => steps.count()).toBe(2);
    expect(await steps.nth(0).textContent()).toBe(`2${hostile}`);
    await page.evaluate((text) => window.__fakeBridge.emit("app:error", text), hostile);
    await expect.poll(() => page.locator('[data-part="notice"]').textContent()).toBe(hostile);
    expect(await page.locator('img[src="x"]').count()).toBe(0);
    expect(dialogs).toEqual([]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("shows a window title from outside literally in the selector", async () => {
    const { page, dialogs } = await open("/#/selector", {
      windowLabel: "selector",
      answers: {
        selector_context: {
          display: { id: 1, name: "Virtual-1", rect: { x: 0, y: 0, w: 900, h: 1100 }, scale: 1, is_primary: true },
          windows: [{ id: 5, title: hostile, app_name: "", rect: { x: 100, y: 100, w: 400, h: 300 } }],
          savedRegions: [],
          lastRegion: null,
        },
      },
    });
    await expect.poll(async () => (await bridgeCalls(page)).map((c) => c.cmd)).toEqual(["selector_context"]);
    await page.mouse.move(200, 200);
    await expect.poll(() => page.getByText(hostile).count()).toBe(1);
    expect(await page.locator('img[src="x"]').count()).toBe(0);
    expect(dialogs).toEqual([]);
    await page.keyboard.press("Escape");
    await expect.poll(async () => (await bridgeCalls(page)).map((c) => c.cmd)).toEqual([
      "selector_context",
      "selector_cancel",
    ]);
    await page.close();
  });

  it("the countdown route begins the countdown with secs raised to 1 and loads only the core module", async () => {
    const { page, requests } = await open("/#/countdown?secs=0&radius=13", {
      windowLabel: "countdown",
      answers: { countdown_begin: Date.now() + 60_000 },
    });
    await expect.poll(async () => bridgeCalls(page)).toEqual([{ cmd: "countdown_begin", args: { secs: 1 } }]);
    // Counted down against the program's deadline, a minute away.
    await expect.poll(async () => Number(await page.locator('[data-field="remaining"]').textContent())).toBeGreaterThan(50);
    expect(await page.locator('[data-page="countdown"]').evaluate((el) => getComputedStyle(el).borderRadius)).toBe("13px");
    // Nothing more on its way: no request for a page module can still come.
    await page.waitForLoadState("networkidle");
    expect(modulesRequested(requests)).toEqual(["core"]);
    await page.close();
  });

  it("the border route reads its parameters, listens to app:state, invokes no command and loads core and event", async () => {
    const { page, requests } = await open("/#/border?pad=40&ring=0", { windowLabel: "border" });
    const border = page.locator('[data-page="border"]');
    expect(await border.getAttribute("data-pad")).toBe("40");
    expect(await border.getAttribute("data-ring")).toBe("off");
    await expect.poll(async () => (await bridgeCalls(page)).map((c) => c.cmd)).toEqual(["plugin:event|listen"]);
    await page.evaluate(() =>
      window.__fakeBridge.emit("app:state", { phase: "recording", stepCount: 3, pendingUploads: 0, target: null, steps: [] }),
    );
    await expect.poll(() => page.locator('[data-field="status"]').textContent()).toBe("3 steps");
    expect(modulesRequested(requests)).toEqual(["core", "event"]);
    // The page is transparent so the screen shows through.
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe("rgba(0, 0, 0, 0)");
    await page.close();
  });

  it("swaps the page when the hash changes", async () => {
    const { page } = await open("/#/border", { windowLabel: "main", answers: { home_context: homeContext, snapshot: recording } });
    expect(await page.locator('[data-page="border"]').getAttribute("data-pad")).toBe("26");
    expect(await page.locator('[data-page="border"]').getAttribute("data-ring")).toBe("on");
    await page.evaluate(() => (window.location.hash = ""));
    await expect.poll(() => page.locator('[data-page="main"]').count()).toBe(1);
    await page.close();
  });
});

describe("in an ordinary browser (the preview)", () => {
  it("answers from the preview back end, shows the Ctrl+Shift shortcut labels and loads no page module", async () => {
    const { page, requests, errors } = await open("/");
    await expect.poll(() => page.locator('[data-field="version"]').textContent()).toBe("v3.0.0");
    expect(await page.locator('[data-shortcut="start"]').textContent()).toBe("Ctrl+Shift+3");
    expect(await page.locator('[data-shortcut="save"]').textContent()).toBe("Ctrl+Shift+4");
    expect(await page.evaluate(() => window.__TARNWICK__ === undefined)).toBe(true);
    // Nothing more on its way: no request for a page module can still come.
    await page.waitForLoadState("networkidle");
    expect(modulesRequested(requests)).toEqual([]);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe("the style sheet on a page", () => {
  it("embeds the typeface and applies the base rules", async () => {
    const { page, requests } = await open("/", { windowLabel: "main", answers: { home_context: homeContext, snapshot: recording } });
    await page.evaluate(() => document.fonts.ready);
    await expect.poll(() => page.evaluate(() => document.fonts.check('600 13px "Plus Jakarta Sans"'))).toBe(true);
    expect(requests.some((path) => /^\/assets\/PlusJakartaSans-Variable-[\w-]+\.woff2$/.test(path))).toBe(true);
    const face = await page.evaluate(() => {
      const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, "") === "Plus Jakarta Sans");
      return faces.map((f) => ({ weight: f.weight, style: f.style, display: f.display, status: f.status }));
    });
    expect(face).toEqual([{ weight: "200 800", style: "normal", display: "swap", status: "loaded" }]);
    const body = await page.evaluate(() => {
      const style = getComputedStyle(document.body);
      return {
        fontFamily: style.fontFamily,
        fontSize: style.fontSize,
        lineHeight: style.lineHeight,
        userSelect: style.userSelect,
        overflow: style.overflow,
        cursor: style.cursor,
        heights: [document.documentElement, document.body, document.getElementById("root")!].map(
          (el) => el.getBoundingClientRect().height,
        ),
        viewport: window.innerHeight,
      };
    });
    expect(body.fontFamily.startsWith('"Plus Jakarta Sans", ui-sans-serif, system-ui')).toBe(true);
    expect(body).toMatchObject({ fontSize: "13px", lineHeight: "19.5px", userSelect: "none", overflow: "hidden", cursor: "default" });
    expect(body.heights).toEqual([body.viewport, body.viewport, body.viewport]);
    await page.close();
  });
});
