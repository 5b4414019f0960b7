// The region selector in its own window (fake bridge): drawing, resizing, Enter, picking a window,
// Escape, and a double Enter that starts one capture.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";

import { browserSession } from "./support/browser";
import { bridgeCalls, commandNames } from "./support/fake-bridge";
import { distDir } from "./support/paths";
import { openPage, screenshot } from "./support/pages";

const session = browserSession(distDir);
const viewport = { width: 1280, height: 800 };

const selectorContext = {
  display: { id: 1, name: "Virtual-1", rect: { x: 0, y: 0, w: 1280, h: 800 }, scale: 1, is_primary: true },
  windows: [
    { id: 11, title: "Inbox", app_name: "Mail", rect: { x: 80, y: 60, w: 500, h: 360 } },
    { id: 12, title: "Quarterly plan", app_name: "", rect: { x: 620, y: 200, w: 500, h: 400 } },
  ],
  savedRegions: [{ name: "Dashboard demo", displayId: 1, rect: { x: 140, y: 120, w: 420, h: 300 } }],
  lastRegion: null,
};

async function openSelector(hold: string[] = []) {
  const opened = await openPage(session, "/#/selector", {
    viewport,
    bridge: { windowLabel: "selector", answers: { selector_context: selectorContext, selector_confirm: null, selector_cancel: null }, hold },
  });
  await expect.poll(() => commandNames(opened.page)).toEqual(["selector_context"]);
  return opened;
}

async function drag(page: Page, from: [number, number], to: [number, number]) {
  await page.mouse.move(...from);
  await page.mouse.down();
  await page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2);
  await page.mouse.move(...to);
  await page.mouse.up();
}

const confirms = async (page: Page) => (await bridgeCalls(page)).filter((c) => c.cmd === "selector_confirm").map((c) => c.args);

describe("the region selector", () => {
  it("draws an area, resizes it, and starts it with Enter", async () => {
    const { page, errors } = await openSelector();
    await screenshot(page, "selector-empty");
    await drag(page, [700, 450], [1000, 650]);
    await expect.poll(() => page.locator('[data-part="size"]').textContent()).toBe("300 × 200");
    // The south-east corner handle, dragged 40 px right and 20 px down.
    await drag(page, [1000, 650], [1040, 670]);
    await expect.poll(() => page.locator('[data-part="size"]').textContent()).toBe("340 × 220");
    await page.getByLabel("Area name").fill("  Reports ");
    await screenshot(page, "selector-selected");
    await page.keyboard.press("Enter");
    await expect.poll(() => confirms(page)).toEqual([
      { choice: { rect: { x: 700, y: 450, w: 340, h: 220 }, windowId: null, saveName: "Reports" } },
    ]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("picks a window with a click and shows its name while hovered", async () => {
    const { page } = await openSelector();
    await page.mouse.move(800, 500);
    await expect.poll(() => page.locator('[data-part="window-highlight"]').textContent()).toBe("Quarterly plan");
    await screenshot(page, "selector-hover");
    await page.mouse.click(300, 300);
    await expect.poll(() => page.locator('[data-part="size"]').textContent()).toBe("500 × 360");
    await page.getByRole("button", { name: "Start recording" }).click();
    await expect.poll(() => confirms(page)).toEqual([
      { choice: { rect: { x: 80, y: 60, w: 500, h: 360 }, windowId: 11, saveName: null } },
    ]);
    await page.close();
  });

  it("a double Enter starts one capture while the first confirm is on its way", async () => {
    const { page } = await openSelector(["selector_confirm"]);
    await page.getByRole("button", { name: "Dashboard demo" }).click();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await expect.poll(() => confirms(page)).toHaveLength(1);
    await page.evaluate(() => window.__fakeBridge.release("selector_confirm", null));
    // Answered (the program would have closed the window): the page may confirm again.
    await page.keyboard.press("Enter");
    await expect.poll(() => confirms(page)).toHaveLength(2);
    await page.close();
  });

  it("Escape cancels during a drag", async () => {
    const { page } = await openSelector();
    await page.mouse.move(700, 450);
    await page.mouse.down();
    await page.mouse.move(900, 600);
    await page.keyboard.press("Escape");
    await expect.poll(() => commandNames(page)).toEqual(["selector_context", "selector_cancel"]);
    await page.mouse.up();
    await page.close();
  });
});
