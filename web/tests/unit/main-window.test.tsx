// The main window's controller: start-up choice, pages following the program's events, notices, the
// sign-in dialog and the update checks, against the fake back end on a fake clock.
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { backend, fakeUpdate, homeContext, snapshotOf } from "./support/fake-backend";
import { advance, renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);
vi.mock("../../src/flags", async (importOriginal) => {
  const { backend: fake } = await import("./support/fake-backend");
  return { ...(await importOriginal<object>()), get hasBridge() { return fake.hasBridge; } };
});

const { MainWindow } = await import("../../src/pages/main/MainWindow");

const shownPage = () => document.querySelector("[data-main-page]")?.getAttribute("data-main-page");
const notice = () => document.querySelector('[data-part="notice"]')?.textContent ?? null;

async function mount() {
  const view = renderPage(<MainWindow hash="" />);
  await settled();
  return view;
}

beforeEach(() => {
  vi.useFakeTimers();
  backend.reset();
  backend.answers = {
    home_context: homeContext(),
    snapshot: snapshotOf("idle"),
    is_translocated: false,
    get_guide_defaults: { isPublic: true, teamAccess: 20 },
  };
});
afterEach(() => {
  vi.useRealTimers();
});

describe("start-up", () => {
  it.each([
    ["idle", homeContext(), snapshotOf("idle"), "home"],
    ["paused", homeContext(), snapshotOf("paused", ["a"]), "recording"],
    ["saving", homeContext(), snapshotOf("saving", ["a"]), "save"],
    ["signed out", homeContext({ account: null }), snapshotOf("idle"), "onboarding"],
  ])("%s shows %s", async (_name, context, snapshot, page) => {
    backend.answers = { ...backend.answers, home_context: context, snapshot };
    await mount();
    expect(backend.commands().slice(0, 2).sort()).toEqual(["home_context", "snapshot"]);
    expect(shownPage()).toBe(page);
  });

  it("replaces a page set while the answers were awaited", async () => {
    backend.hold("snapshot");
    await mount();
    expect(shownPage()).toBe("loading");
    act(() => backend.emit("app:save-requested", null));
    expect(shownPage()).toBe("save");
    backend.release("snapshot").resolve(snapshotOf("idle"));
    await settled();
    expect(shownPage()).toBe("home");
  });

  it("stays on the loading view when the snapshot fails at start, whatever contexts arrive", async () => {
    backend.errors = { snapshot: "busy" };
    await mount();
    expect(shownPage()).toBe("loading");
    act(() => window.dispatchEvent(new Event("focus")));
    act(() => backend.emit("app:state", snapshotOf("idle")));
    await settled();
    expect(backend.argsOf("home_context").length).toBe(3);
    expect(shownPage()).toBe("loading");
    act(() => backend.emit("app:save-requested", null));
    expect(shownPage()).toBe("save");
  });

  it("leaves the loading view on the first context that arrives after a failed start", async () => {
    backend.errors = { home_context: "busy" };
    await mount();
    expect(shownPage()).toBe("loading");
    delete backend.errors.home_context;
    act(() => window.dispatchEvent(new Event("focus")));
    await settled();
    expect(shownPage()).toBe("home");
  });
});

describe("following the program", () => {
  it("moves with the capture's phase and refreshes the context on idle", async () => {
    await mount();
    act(() => backend.emit("app:state", snapshotOf("recording", ["Click on 'Save'"])));
    expect(shownPage()).toBe("recording");
    expect(screen.getByText("Click on 'Save'")).toBeInTheDocument();
    act(() => backend.emit("app:state", snapshotOf("pendingSave", ["Click on 'Save'"])));
    expect(shownPage()).toBe("save");
    act(() => backend.emit("app:state", snapshotOf("recording", ["a"])));
    const before = backend.argsOf("home_context").length;
    act(() => backend.emit("app:state", snapshotOf("idle")));
    expect(shownPage()).toBe("home");
    expect(backend.argsOf("home_context").length).toBe(before + 1);
  });

  it("keeps the save page on idle so that it can show the created guide", async () => {
    backend.answers.snapshot = snapshotOf("saving", ["a"]);
    await mount();
    act(() => backend.emit("app:state", snapshotOf("idle")));
    act(() => backend.emit("app:guide-created", "https://www.tarnwick.com/g/1"));
    expect(shownPage()).toBe("save");
    expect(screen.getByText("Guide created")).toBeInTheDocument();
  });

  it("leaves onboarding alone except for a save request", async () => {
    backend.answers.home_context = homeContext({ account: null });
    await mount();
    for (const event of ["app:permissions-required", "app:record-armed"]) act(() => backend.emit(event, null));
    act(() => backend.emit("app:state", snapshotOf("recording")));
    expect(shownPage()).toBe("onboarding");
    act(() => backend.emit("app:save-requested", null));
    expect(shownPage()).toBe("save");
  });

  it("shows the permissions page on request and goes home from settings on a record link", async () => {
    await mount();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(shownPage()).toBe("settings");
    act(() => backend.emit("app:record-armed", {}));
    expect(shownPage()).toBe("home");
    act(() => backend.emit("app:permissions-required", null));
    expect(shownPage()).toBe("permissions");
  });

  it("refreshes the context when the window gets the focus", async () => {
    await mount();
    const before = backend.argsOf("home_context").length;
    act(() => window.dispatchEvent(new Event("focus")));
    expect(backend.argsOf("home_context").length).toBe(before + 1);
  });

  it("asks the program to move the window from the top strip", async () => {
    await mount();
    const strip = document.querySelector('[data-part="drag-strip"]')!;
    fireEvent.mouseDown(strip, { button: 2 });
    expect(backend.startWindowDrag).not.toHaveBeenCalled();
    fireEvent.mouseDown(strip, { button: 0 });
    expect(backend.startWindowDrag).toHaveBeenCalledTimes(1);
  });

  it("removes its listeners when it goes", async () => {
    const view = await mount();
    expect(backend.listenerCount("app:state")).toBe(1);
    view.unmount();
    expect([...backend.listeners.values()].every((set) => set.size === 0)).toBe(true);
  });
});

describe("notices", () => {
  it("words app:error and disappears 4.2 s after its last change", async () => {
    await mount();
    act(() => backend.emit("app:error", "prefix missing_permissions suffix"));
    expect(notice()).toBe("Tarnwick needs Accessibility and Screen Recording permissions.");
    await advance(2000);
    act(() => backend.emit("app:error", "Display not found"));
    await advance(4000);
    expect(notice()).toBe("Display not found");
    // The same text again does not extend it.
    act(() => backend.emit("app:error", "Display not found"));
    await advance(300);
    expect(document.querySelector('[role="status"]')?.textContent).toBe("");
  });

  it("shows Something went wrong for an error without a text", async () => {
    await mount();
    act(() => backend.emit("app:error", undefined));
    expect(notice()).toBe("Something went wrong");
  });
});

describe("the sign-in dialog", () => {
  const dialog = () => screen.queryByRole("dialog", { name: "Sign in" });

  it("opens on the program's request and closes with Escape, the backdrop, Not now, or a sign-in", async () => {
    await mount();
    const close: Array<() => void> = [
      () => fireEvent.keyDown(window, { key: "Escape" }),
      () => fireEvent.click(document.querySelector('[data-part="sign-in-backdrop"]')!),
      () => fireEvent.click(screen.getByRole("button", { name: "Not now" })),
      () => backend.emit("app:signed-in", { uid: "u1" }),
    ];
    for (const action of close) {
      act(() => backend.emit("app:sign-in-required", null));
      expect(dialog()).toBeInTheDocument();
      fireEvent.click(dialog()!);
      expect(dialog()).toBeInTheDocument();
      act(action);
      await advance(500);
      expect(dialog()).toBeNull();
    }
  });

  it("waits for the browser after a started sign-in, and starts another on a second press", async () => {
    await mount();
    act(() => backend.emit("app:sign-in-required", null));
    fireEvent.click(screen.getByRole("button", { name: "Sign in with browser" }));
    await settled();
    expect(screen.getByText("Waiting for you to finish in your browser.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Sign in with browser" }));
    await settled();
    expect(backend.argsOf("begin_browser_sign_in")).toHaveLength(2);
    expect(screen.getByText("Waiting for you to finish in your browser.")).toBeInTheDocument();
  });

  it("closes and shows the failure's text unchanged when the browser cannot be opened", async () => {
    await mount();
    backend.errors.begin_browser_sign_in = "not_signed_in: no browser";
    act(() => backend.emit("app:sign-in-required", null));
    fireEvent.click(screen.getByRole("button", { name: "Sign in with browser" }));
    await settled();
    await advance(500);
    expect(dialog()).toBeNull();
    expect(notice()).toBe("not_signed_in: no browser");
  });
});

describe("the background update check", () => {
  it("checks 8 s after mount and offers the update on home and settings only", async () => {
    const update = fakeUpdate("3.1.0");
    backend.checkForUpdate.mockResolvedValue(update);
    await mount();
    await advance(7999);
    expect(backend.commands()).not.toContain("is_translocated");
    await advance(1);
    expect(backend.checkForUpdate).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Version 3.1.0 is ready")).toBeInTheDocument();
    act(() => backend.emit("app:state", snapshotOf("recording")));
    expect(screen.queryByText("Version 3.1.0 is ready")).toBeNull();
    act(() => backend.emit("app:state", snapshotOf("idle")));
    expect(screen.getByText("Version 3.1.0 is ready")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Restart to update" }));
    await settled();
    expect(update.downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(backend.relaunch).toHaveBeenCalledTimes(1);
  });

  it("skips a check while a capture runs, and runs one before the first snapshot", async () => {
    backend.answers.snapshot = snapshotOf("paused");
    const first = await mount();
    await advance(8000);
    expect(backend.commands()).not.toContain("is_translocated");
    first.unmount();

    backend.reset();
    backend.answers = { home_context: homeContext(), is_translocated: false };
    backend.hold("snapshot");
    await mount();
    await advance(8000);
    expect(backend.commands()).toContain("is_translocated");
    expect(backend.checkForUpdate).toHaveBeenCalledTimes(1);
  });

  it("repeats every 6 hours from mount and never checks from a translocated copy", async () => {
    backend.answers.is_translocated = true;
    await mount();
    await advance(21_600_000);
    expect(backend.argsOf("is_translocated")).toHaveLength(2);
    expect(backend.checkForUpdate).not.toHaveBeenCalled();
  });

  it("logs a failed check and a failed install; the update stays offered", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    backend.checkForUpdate.mockRejectedValueOnce("offline");
    await mount();
    await advance(8000);
    expect(error).toHaveBeenCalledWith("background update check failed", "offline");

    const update = fakeUpdate("3.2.0", async () => Promise.reject("bad signature"));
    backend.checkForUpdate.mockResolvedValue(update);
    await advance(21_600_000);
    fireEvent.click(screen.getByRole("button", { name: "Restart to update" }));
    await settled();
    expect(error).toHaveBeenCalledWith("update install failed", "bad signature");
    expect(notice()).toBe("Couldn't install that update. Please try again.");
    expect(screen.getByRole("button", { name: "Restart to update" })).toBeEnabled();
  });

  it("has no timers outside the application", async () => {
    backend.hasBridge = false;
    await mount();
    await advance(21_600_000);
    expect(backend.commands()).not.toContain("is_translocated");
  });
});
