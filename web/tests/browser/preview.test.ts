// The pages in an ordinary browser, answered by the preview back end: the onboarding walk, and every
// page in the light and the dark appearance (screenshots in test-results/).
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";

import { browserSession } from "./support/browser";
import { distDir } from "./support/paths";
import { mainPage, openPage, screenshot } from "./support/pages";

const session = browserSession(distDir);
// The preview's own delays (sign-in 1.4 s, permissions 1.2 s, sample steps 1.6 s) run in real time.
const slow = { timeout: 8000 };

const button = (page: Page, name: string | RegExp) => page.getByRole("button", { name });

describe("the preview", () => {
  it("walks a new user through the onboarding, the sign-in and the permissions to a capture", async () => {
    const { page, errors } = await openPage(session, "/?onboard");
    await expect.poll(() => mainPage(page)).toBe("onboarding");
    await expect.poll(() => page.getByText("Welcome to Tarnwick").count()).toBe(1);
    await screenshot(page, "preview-welcome");
    await button(page, "Get started").click();
    await expect.poll(() => page.getByText("Sign in to Tarnwick").count()).toBe(1);
    await button(page, "Sign in with browser").click();
    await expect.poll(() => page.getByText("Waiting for your browser").count()).toBe(1);
    await screenshot(page, "preview-sign-in-waiting");
    await expect.poll(() => mainPage(page), slow).toBe("home");

    // Signed in, but the preview started without permissions: a start asks for them.
    await button(page, /Record full screen/).click();
    await expect.poll(() => mainPage(page)).toBe("permissions");
    await screenshot(page, "preview-permissions");
    for (const grant of await button(page, "Grant").all()) await grant.click();
    await expect.poll(() => button(page, "Continue").isEnabled(), slow).toBe(true);
    await button(page, "Continue").click();
    await expect.poll(() => mainPage(page)).toBe("home");
    await button(page, /Record full screen/).click();
    await expect.poll(() => mainPage(page)).toBe("recording");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("saves a capture and shows the created guide", async () => {
    const { page } = await openPage(session, "/");
    await expect.poll(() => mainPage(page)).toBe("home");
    await button(page, /Record full screen/).click();
    await expect.poll(() => page.locator('[data-field="step-count"]').textContent(), slow).not.toBe("0");
    await button(page, "Save capture").click();
    await expect.poll(() => mainPage(page)).toBe("save");
    await page.getByLabel("Title").fill("Preview guide");
    await button(page, "Create guide").click();
    await expect.poll(() => page.getByText("Guide created").count(), slow).toBe(1);
    expect(await page.locator('[data-field="address"]').textContent()).toBe("tarnwick.com/guides/preview-sample");
    await page.close();
  });

  it("shows the update banner with ?update and says that updates need the packaged app", async () => {
    const { page } = await openPage(session, "/?update");
    await expect.poll(() => page.locator('[data-part="update-banner"]').textContent()).toContain("Version 9.9.9 is ready");
    await button(page, "Restart to update").click();
    await expect.poll(() => page.locator('[data-part="notice"]').textContent()).toBe("Updates only work in the packaged app.");
    await button(page, "Settings").click();
    await button(page, "Check now").click();
    await expect.poll(() => page.locator('[data-part="notice"]').textContent()).toBe("Updates only work in the packaged app.");
    await page.close();
  });

  for (const scheme of ["light", "dark"] as const) {
    it(`shows every page in the ${scheme} appearance`, async () => {
      const { page, errors } = await openPage(session, "/", { colorScheme: scheme });
      const shot = (name: string) => screenshot(page, `${name}-${scheme}`);
      await expect.poll(() => mainPage(page)).toBe("home");
      const background = await page.locator('[data-page="main"]').evaluate((el) => getComputedStyle(el).backgroundColor);
      expect(background).toBe(scheme === "light" ? "rgb(246, 244, 251)" : "rgb(15, 13, 22)");
      await shot("page-home");

      await button(page, "Settings").click();
      await expect.poll(() => page.getByText("Acme Inc").count()).toBe(1);
      await shot("page-settings");
      await button(page, "Back").click();
      await expect.poll(() => mainPage(page)).toBe("home");

      await button(page, /Record full screen/).click();
      await expect.poll(() => page.locator('[data-part="steps"] li').count(), slow).toBeGreaterThan(1);
      await shot("page-recording");
      await button(page, "Save capture").click();
      await expect.poll(() => mainPage(page)).toBe("save");
      await shot("page-save");
      const form = page.locator('[data-part="save-form"]');
      await form.getByRole("button", { name: "Discard", exact: true }).click();
      await form.getByRole("button", { name: /^Discard \d+ steps?\?$/ }).click();
      await expect.poll(() => mainPage(page)).toBe("home");

      // In the preview the selector is the same page.
      await page.setViewportSize({ width: 1280, height: 800 });
      await button(page, /Select area or window/).click();
      await expect.poll(() => page.locator('[data-page="selector"]').count()).toBe(1);
      await page.mouse.move(300, 300);
      await shot("page-selector");
      await page.keyboard.press("Escape");
      await expect.poll(() => mainPage(page)).toBe("home");

      await page.goto(`${session.origin}/#/countdown?secs=3&radius=13`);
      await expect.poll(() => page.locator('[data-field="remaining"]').count()).toBe(1);
      await shot("page-countdown");
      await page.goto(`${session.origin}/#/border?pad=26&ring=1`);
      await expect.poll(() => page.locator('[data-field="status"]').textContent()).toBe("REC");
      await shot("page-border");
      expect(errors).toEqual([]);
      await page.close();
    });
  }
});
