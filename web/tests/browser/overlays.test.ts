// The countdown and border overlays on the browser's controllable clock, in their real style sheet.
import { describe, expect, it } from "vitest";

import { browserSession } from "./support/browser";
import { emitEvent, listening } from "./support/fake-bridge";
import { distDir } from "./support/paths";
import { openPage, screenshot } from "./support/pages";

const session = browserSession(distDir);
const snapshot = (phase: string, stepCount: number) => ({ phase, stepCount, pendingUploads: 0, target: null, steps: [] });

describe("the countdown", () => {
  it("counts the seconds down against the program's deadline, dropping exactly on each second", async () => {
    const opened = await openPage(session, "/#/countdown?secs=3&radius=13", {
      viewport: { width: 640, height: 400 },
      bridge: { windowLabel: "countdown", answers: {}, hold: ["countdown_begin"] },
      clock: new Date("2026-01-05T10:00:00Z").getTime(),
    });
    const { page } = opened;
    // The clock runs until it is paused, and a loaded machine may take seconds to open the page: pause
    // it a minute past the time it has reached (nothing waits on it until the deadline is given).
    const start = (await page.evaluate(() => Date.now())) + 60_000;
    await page.clock.pauseAt(start);
    const shown = () => page.locator('[data-field="remaining"]').textContent();
    await expect.poll(shown).toBe("3");
    await page.evaluate((deadline) => window.__fakeBridge.release("countdown_begin", deadline), start + 2500);
    await expect.poll(shown).toBe("3");
    await page.clock.runFor(499);
    expect(await shown()).toBe("3");
    await page.clock.runFor(1);
    await expect.poll(shown).toBe("2");
    await screenshot(page, "countdown");
    await page.clock.runFor(1000);
    await expect.poll(shown).toBe("1");
    await page.clock.runFor(1000);
    await expect.poll(shown).toBe("0");
    const style = await page.locator('[data-page="countdown"]').evaluate((el) => getComputedStyle(el).borderRadius);
    expect(style).toBe("13px");
    // The clock belongs to the whole browser context: let time flow again for the other pages.
    await page.clock.resume();
    await page.close();
  });
});

describe("the border", () => {
  it("turns its ring while recording and greys it while paused", async () => {
    const { page } = await openPage(session, "/#/border?pad=26&ring=1", {
      viewport: { width: 600, height: 400 },
      bridge: { windowLabel: "border", answers: {} },
    });
    const ring = page.locator('[data-part="ring"]');
    await expect.poll(() => ring.evaluate((el) => getComputedStyle(el).animationName)).toBe("border-rotate");
    await expect.poll(() => page.locator('[data-field="status"]').textContent()).toBe("REC");
    await listening(page, "app:state");
    expect(await emitEvent(page, "app:state", snapshot("recording", 1))).toBe(1);
    await expect.poll(() => page.locator('[data-field="status"]').textContent()).toBe("1 step");
    const box = await ring.boundingBox();
    expect(box).toEqual({ x: 23, y: 23, width: 554, height: 354 });
    await screenshot(page, "border-recording");
    await emitEvent(page, "app:state", snapshot("paused", 4));
    await expect.poll(() => page.locator('[data-field="status"]').textContent()).toBe("Paused");
    expect(await ring.evaluate((el) => getComputedStyle(el).animationName)).toBe("none");
    expect(await ring.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe("rgba(140, 135, 160, 0.85)");
    await screenshot(page, "border-paused");
    await page.close();
  });
});
