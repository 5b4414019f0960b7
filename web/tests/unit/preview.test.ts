// The preview back end: an answer for every page command, and the program's events in their order.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { pageCommands } from "../../src/contract/commands";
import { createPreviewBackend } from "../../src/preview/PreviewBackend";

function preview(search = "", { isMac = false } = {}) {
  const location = { hash: "#/x" };
  const warn = vi.fn();
  const backend = createPreviewBackend({
    search,
    isMac,
    console: { warn },
    location,
    viewport: () => ({ width: 1200, height: 800 }),
    random: () => 0.5,
  });
  const events: Array<[string, unknown]> = [];
  for (const name of ["app:state", "app:error", "app:save-requested", "app:auth-pending", "app:signed-in", "app:guide-created"]) {
    backend.listen(name, (payload) => events.push([name, payload]));
  }
  const phases = () => events.filter(([name]) => name === "app:state").map(([, s]) => (s as { phase: string }).phase);
  return { backend, location, warn, events, phases };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("PreviewBackend", () => {
  it("answers every page command without a warning", async () => {
    const { backend, warn } = preview();
    const args = { kind: "accessibility", name: "x", choice: { rect: { x: 0, y: 0, w: 50, h: 50 } } };
    const answers = Promise.allSettled(pageCommands.map((name) => backend.invoke(name, args)));
    await vi.advanceTimersByTimeAsync(3000);
    await answers;
    expect(warn).not.toHaveBeenCalled();
    await backend.invoke("no_such", { a: 1 });
    expect(warn).toHaveBeenCalledWith("preview: no answer for command", "no_such", { a: 1 });
  });

  it("with onboard: signed out without permissions, and a start fails with not_signed_in", async () => {
    const { backend } = preview("?onboard");
    const context = (await backend.invoke("home_context", {})) as { account: unknown; permissions: unknown; platform: string };
    expect(context).toMatchObject({ account: null, permissions: { accessibility: false, screenRecording: false }, platform: "windows" });
    await expect(backend.invoke("start_full_screen", { displayId: null })).rejects.toMatch(/not_signed_in/);
    await backend.invoke("begin_browser_sign_in", {});
    await vi.advanceTimersByTimeAsync(1400);
    await expect(backend.invoke("start_full_screen", { displayId: null })).rejects.toMatch(/missing_permissions/);
    await backend.invoke("request_permission", { kind: "accessibility" });
    await backend.invoke("request_permission", { kind: "screenRecording" });
    await vi.advanceTimersByTimeAsync(1200);
    await expect(backend.invoke("start_full_screen", { displayId: null })).resolves.toBeNull();
  });

  it("a save request with no steps goes back to idle and reports it", async () => {
    const { backend, events, phases } = preview();
    await backend.invoke("start_full_screen", { displayId: 1 });
    await backend.invoke("request_save", {});
    expect(phases()).toEqual(["recording", "idle"]);
    expect(events.at(-1)).toEqual(["app:error", "Nothing was captured — no steps recorded."]);
  });

  it("records sample steps every 1.6 s while recording, saves after 2.2 s and announces the guide", async () => {
    const { backend, events, phases } = preview();
    await backend.invoke("start_full_screen", { displayId: 1 });
    await vi.advanceTimersByTimeAsync(3200);
    const snapshot = (await backend.invoke("snapshot", {})) as { stepCount: number; steps: unknown[]; pendingUploads: number };
    expect(snapshot).toMatchObject({ stepCount: 2, pendingUploads: 1 });
    expect(snapshot.steps).toEqual([
      { index: 0, description: 'Click on "New project"' },
      { index: 1, description: 'Click on the "Search" field' },
    ]);
    await backend.invoke("pause_capture", {});
    await vi.advanceTimersByTimeAsync(1600);
    await backend.invoke("resume_capture", {});
    await backend.invoke("request_save", {});
    expect(events.at(-1)).toEqual(["app:save-requested", null]);
    const saved = backend.invoke("save_guide", { title: "T", isPublic: true, teamAccess: 20 });
    await vi.advanceTimersByTimeAsync(2200);
    const url = await saved;
    expect(phases().slice(-3)).toEqual(["pendingSave", "saving", "idle"]);
    expect(events.at(-1)).toEqual(["app:guide-created", url]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(phases().at(-1)).toBe("idle");
  });

  it("the selector is the same page: the hash opens it and a confirm saves the named area", async () => {
    const { backend, location, phases } = preview();
    await backend.invoke("open_region_selector", { displayId: null });
    expect(location.hash).toBe("#/selector");
    const context = (await backend.invoke("selector_context", {})) as { display: { rect: unknown }; windows: Array<{ id: number }> };
    expect(context.display.rect).toEqual({ x: 0, y: 0, w: 1200, h: 800 });
    expect(context.windows.map((w) => w.id)).toEqual([11, 12]);
    const rect = { x: 10, y: 20, w: 300, h: 200 };
    await backend.invoke("selector_confirm", { choice: { rect, windowId: null, saveName: "  Checkout flow " } });
    expect(location.hash).toBe("");
    expect(phases()).toEqual(["recording"]);
    const regions = (await backend.invoke("delete_saved_region", { name: "Dashboard demo" })) as Array<{ name: string; rect: unknown }>;
    expect(regions).toEqual([{ name: "Checkout flow", displayId: 1, rect }]);
  });

  it("answers the sign-in, workspace, translocation and countdown as the program would", async () => {
    const { backend, events } = preview("?translocated", { isMac: true });
    expect(await backend.invoke("is_translocated", {})).toBe(true);
    expect(((await backend.invoke("home_context", {})) as { platform: string }).platform).toBe("macos");
    await backend.invoke("sign_out", {});
    expect(await backend.invoke("current_workspace", {})).toBeNull();
    await backend.invoke("begin_browser_sign_in", {});
    expect(events.map(([name]) => name)).toEqual(["app:auth-pending"]);
    await vi.advanceTimersByTimeAsync(1400);
    expect(events.map(([name]) => name)).toEqual(["app:auth-pending", "app:signed-in"]);
    expect(await backend.invoke("current_workspace", {})).toEqual({ id: "team_123", name: "Acme Inc" });
    expect(await backend.invoke("countdown_begin", { secs: 2 })).toBe(Date.now() + 2000);
    expect(await backend.invoke("countdown_begin", {})).toBe(Date.now() + 3000);
  });
});
