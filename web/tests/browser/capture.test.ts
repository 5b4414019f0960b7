// The main window inside the application (fake bridge): the capture road from home to the created
// guide, the save page's failure and retry, and the background update check's three outcomes.
import { describe, expect, it } from "vitest";

import { browserSession } from "./support/browser";
import { bridgeCalls, commandNames, emitEvent } from "./support/fake-bridge";
import { distDir } from "./support/paths";
import { mainPage, openPage, screenshot } from "./support/pages";

const session = browserSession(distDir);

const homeContext = {
  account: { uid: "u1", email: "kim@example.com", displayName: null, photoUrl: null },
  permissions: { accessibility: true, screenRecording: true },
  displays: [
    { id: 1, name: "Virtual-1", rect: { x: 0, y: 0, w: 1920, h: 1080 }, scale: 1, is_primary: true },
    { id: 2, name: "HDMI-1", rect: { x: 1920, y: 0, w: 1280, h: 1024 }, scale: 1, is_primary: false },
  ],
  savedRegions: [{ name: "Dashboard demo", displayId: 1, rect: { x: 120, y: 90, w: 1280, h: 800 } }],
  hasLastRegion: true,
  selectedDisplay: 2,
  defaultIsPublic: true,
  defaultTeamAccess: 20,
  showTrayIcon: true,
  version: "3.0.4",
  platform: "linux",
};
const snapshot = (phase: string, descriptions: string[] = [], pendingUploads = 0) => ({
  phase,
  stepCount: descriptions.length,
  pendingUploads,
  target: null,
  steps: descriptions.map((description, index) => ({ index, description })),
});
const address = "https://www.tarnwick.com/guides/invite-your-team";
const answers = {
  home_context: homeContext,
  snapshot: snapshot("idle"),
  start_full_screen: null,
  get_guide_defaults: { isPublic: true, teamAccess: 20 },
  current_workspace: { id: "w1", name: "Acme Inc" },
  is_translocated: false,
};

describe("the capture road", () => {
  it("home → recording with steps arriving → save → guide created, its address shown and opened", async () => {
    const { page, errors } = await openPage(session, "/", { bridge: { windowLabel: "main", answers, hold: ["save_guide"] } });
    await expect.poll(() => mainPage(page)).toBe("home");
    await screenshot(page, "home");
    await page.getByRole("button", { name: /Record full screen/ }).click();
    await expect.poll(async () => (await bridgeCalls(page)).find((c) => c.cmd === "start_full_screen")?.args).toEqual({
      displayId: 2,
    });

    // The program hides the window, counts down, and publishes the capture's state.
    await emitEvent(page, "app:state", snapshot("recording"));
    await expect.poll(() => mainPage(page)).toBe("recording");
    const steps = ['Click on "New project"', 'Click on the "Search" field', 'Type "Quarterly report"'];
    for (let n = 1; n <= steps.length; n++) await emitEvent(page, "app:state", snapshot("recording", steps.slice(0, n)));
    await expect.poll(() => page.locator('[data-field="step-count"]').textContent()).toBe("3");
    expect(await page.locator('[data-part="steps"] li').first().textContent()).toBe(`3${steps[2]}`);
    await screenshot(page, "recording");

    await page.getByRole("button", { name: "Save capture" }).click();
    await expect.poll(() => commandNames(page)).toContain("request_save");
    await emitEvent(page, "app:state", snapshot("pendingSave", steps, 1));
    await emitEvent(page, "app:save-requested", null);
    await expect.poll(() => mainPage(page)).toBe("save");
    await expect.poll(() => page.locator('[data-field="save-header"]').textContent()).toBe("3 steps · 1 still uploading");
    await expect.poll(() => page.getByText("Acme Inc").count()).toBe(1);
    await screenshot(page, "save");

    await page.getByLabel("Title").fill("  Invite your team ");
    await page.getByLabel("Title").press("Enter");
    await expect.poll(async () => (await bridgeCalls(page)).find((c) => c.cmd === "save_guide")?.args).toEqual({
      title: "Invite your team",
      isPublic: true,
      teamAccess: 20,
    });
    await expect.poll(() => page.getByText("Creating your guide").count()).toBe(1);
    await screenshot(page, "save-busy");

    // The program announces the guide before save_guide answers.
    await emitEvent(page, "app:state", snapshot("idle"));
    await emitEvent(page, "app:guide-created", address);
    await page.evaluate((url) => window.__fakeBridge.release("save_guide", url), address);
    await expect.poll(() => page.locator('[data-field="address"]').textContent()).toBe("tarnwick.com/guides/invite-your-team");
    expect(await mainPage(page)).toBe("save");
    await screenshot(page, "guide-created");

    await page.getByRole("button", { name: "Open guide" }).click();
    await expect.poll(async () => (await bridgeCalls(page)).filter((c) => c.cmd === "plugin:opener|open_url")).toEqual([
      { cmd: "plugin:opener|open_url", args: { url: address } },
    ]);
    await page.getByRole("button", { name: "Done" }).click();
    await expect.poll(() => mainPage(page)).toBe("home");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("copies the full address through the page's clipboard", async () => {
    const { page } = await openPage(session, "/", {
      bridge: { windowLabel: "main", answers: { ...answers, snapshot: snapshot("pendingSave", ["a"]) } },
    });
    await session.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.origin });
    await expect.poll(() => mainPage(page)).toBe("save");
    await emitEvent(page, "app:guide-created", address);
    await page.locator('[data-part="address"]').click();
    await expect.poll(() => page.getByLabel("Copied").count()).toBe(1);
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(address);
    await page.close();
  });

  it("a failed save shows the program's text, keeps the title, and a retry goes through", async () => {
    const failure = "No screenshots could be uploaded. Check your network connection and try again.";
    const { page } = await openPage(session, "/", {
      bridge: { windowLabel: "main", answers: { ...answers, snapshot: snapshot("pendingSave", ["a", "b"]) }, errors: { save_guide: failure } },
    });
    await expect.poll(() => mainPage(page)).toBe("save");
    await page.getByLabel("Title").fill("Weekly report");
    await page.getByRole("button", { name: "Create guide" }).click();
    await expect.poll(() => page.locator('[data-part="notice"]').textContent()).toBe(failure);
    expect(await page.getByLabel("Title").inputValue()).toBe("Weekly report");
    await screenshot(page, "save-failed");

    await page.evaluate(() => {
      window.__fakeBridge.fail("save_guide", null);
      window.__fakeBridge.answer("save_guide", "https://app.tarnwick.com/g/7");
    });
    await page.getByRole("button", { name: "Create guide" }).click();
    await expect.poll(async () => (await commandNames(page)).filter((cmd) => cmd === "save_guide").length).toBe(2);
    await emitEvent(page, "app:guide-created", "https://app.tarnwick.com/g/7");
    await expect.poll(() => page.locator('[data-field="address"]').textContent()).toBe("https://app.tarnwick.com/g/7");
    await page.close();
  });
});

describe("the background update check", () => {
  async function afterFirstCheck(check: { answer?: unknown; error?: string }) {
    const opened = await openPage(session, "/", {
      clock: true,
      bridge: {
        windowLabel: "main",
        answers: { ...answers, "plugin:updater|check": check.answer ?? null },
        errors: check.error ? { "plugin:updater|check": check.error } : {},
      },
    });
    await expect.poll(() => mainPage(opened.page)).toBe("home");
    await opened.page.clock.runFor(8000);
    await expect.poll(() => commandNames(opened.page)).toContain("plugin:updater|check");
    return opened;
  }

  it("finds nothing: no banner", async () => {
    const { page } = await afterFirstCheck({});
    expect(await commandNames(page)).toContain("is_translocated");
    expect(await page.locator('[data-part="update-banner"]').count()).toBe(0);
    await page.close();
  });

  it("fails: only the console hears of it", async () => {
    const { page, console: messages } = await afterFirstCheck({ error: "error sending request" });
    await expect.poll(() => messages.some((text) => text.startsWith("background update check failed"))).toBe(true);
    expect(await page.locator('[data-part="update-banner"]').count()).toBe(0);
    await page.close();
  });

  it("finds an update: the banner offers it and Restart to update installs and restarts", async () => {
    const { page } = await afterFirstCheck({ answer: { rid: 7, version: "3.1.0" } });
    await expect.poll(() => page.locator('[data-part="update-banner"]').textContent()).toContain("Version 3.1.0 is ready");
    await screenshot(page, "update-banner");
    await page.getByRole("button", { name: "Restart to update" }).click();
    await expect.poll(() => commandNames(page)).toContain("plugin:process|restart");
    const calls = await bridgeCalls(page);
    expect(calls.find((c) => c.cmd === "plugin:updater|download_and_install")?.args).toEqual({ onEvent: expect.any(Number), rid: 7 });
    await page.close();
  });
});
