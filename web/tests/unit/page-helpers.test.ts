// The pages' pure rules, as tables.
import { describe, expect, it } from "vitest";

import type { DisplayInfo, SelectorWindow } from "../../src/contract/records";
import { defaultDisplay, displayLabel, keptDisplay } from "../../src/pages/home/displayChoice";
import { friendlyError } from "../../src/pages/main/friendlyError";
import { pageAfterPhase, pageAfterPermissionsRequired, pageAfterRecordArmed, startupPage } from "../../src/pages/main/pageChoice";
import { firstStep, onboardingSteps } from "../../src/pages/onboarding/steps";
import { borderStatus } from "../../src/pages/overlays/BorderPage";
import { countdownTick } from "../../src/pages/overlays/countdownTick";
import { shortAddress } from "../../src/pages/save/shortAddress";
import { confirmPanelPlace, pointInRect, rectFromPoints, resizeRect, windowAt } from "../../src/pages/selector/geometry";
import { idle, move, press, pressHandle, release, type GestureState } from "../../src/pages/selector/gestures";
import { trayRowTexts } from "../../src/pages/settings/trayRow";
import { applyAccessRule, teamAccessOptions } from "../../src/pages/shared/teamAccess";
import { counted } from "../../src/text";
import { homeContext, snapshotOf } from "./support/fake-backend";

describe("friendlyError", () => {
  it.each([
    ["not_signed_in", "Sign in to start recording."],
    ["start failed: not_signed_in (preview)", "Sign in to start recording."],
    ["missing_permissions", "Tarnwick needs Accessibility and Screen Recording permissions."],
    ["the capture needs missing_permissions first", "Tarnwick needs Accessibility and Screen Recording permissions."],
    ["Display not found", "Display not found"],
    [new Error("A capture is already running"), "A capture is already running"],
    [undefined, "Something went wrong"],
    [null, "Something went wrong"],
    ["", "Something went wrong"],
  ])("%s → %s", (error, text) => {
    expect(friendlyError(error)).toBe(text);
  });
});

describe("counted texts", () => {
  it.each([
    [0, "0 steps"],
    [1, "1 step"],
    [2, "2 steps"],
  ])("%i", (count, text) => expect(counted(count, "step")).toBe(text));
});

describe("team access", () => {
  it("offers None only while the guide is not public", () => {
    expect(teamAccessOptions(true).map((o) => o.label)).toEqual(["Can view", "Can edit"]);
    expect(teamAccessOptions(false).map((o) => [o.value, o.label])).toEqual([
      ["0", "None"],
      ["10", "Can view"],
      ["20", "Can edit"],
    ]);
  });
  it.each([
    [{ isPublic: true, teamAccess: "0" }, { isPublic: true, teamAccess: "20" }],
    [{ isPublic: true, teamAccess: "10" }, { isPublic: true, teamAccess: "10" }],
    [{ isPublic: false, teamAccess: "0" }, { isPublic: false, teamAccess: "0" }],
    [{ isPublic: false, teamAccess: "20" }, { isPublic: false, teamAccess: "20" }],
  ] as const)("%j → %j", (given, expected) => expect(applyAccessRule(given)).toEqual(expected));
});

describe("the main window's page", () => {
  const mac = (permissions: { accessibility: boolean; screenRecording: boolean }) =>
    homeContext({ platform: "macos", permissions });
  it.each([
    ["no account", homeContext({ account: null }), "idle", "onboarding"],
    ["macOS without screen recording", mac({ accessibility: true, screenRecording: false }), "idle", "onboarding"],
    ["Linux without permissions", homeContext({ permissions: { accessibility: false, screenRecording: false } }), "idle", "home"],
    ["paused", homeContext(), "paused", "recording"],
    ["saving", homeContext(), "saving", "save"],
    ["pending save", homeContext(), "pendingSave", "save"],
    ["no snapshot", homeContext(), undefined, "home"],
  ] as const)("at start: %s → %s", (_name, context, phase, page) => {
    expect(startupPage(context, phase)).toBe(page);
  });

  it.each([
    ["onboarding", "recording", "onboarding"],
    ["loading", "pendingSave", "loading"],
    ["home", "recording", "recording"],
    ["settings", "paused", "recording"],
    ["permissions", "saving", "save"],
    ["recording", "idle", "home"],
    ["save", "idle", "save"],
    ["settings", "idle", "settings"],
    ["save", "recording", "recording"],
  ] as const)("on %s, phase %s → %s", (page, phase, next) => {
    expect(pageAfterPhase(page, phase)).toBe(next);
  });

  it("moves on the permission and record-armed events only from some pages", () => {
    const pages = ["loading", "onboarding", "home", "permissions", "settings", "recording", "save"] as const;
    expect(pages.map(pageAfterPermissionsRequired)).toEqual([
      "loading", "onboarding", "permissions", "permissions", "permissions", "permissions", "permissions",
    ]);
    expect(pages.map(pageAfterRecordArmed)).toEqual([
      "loading", "onboarding", "home", "permissions", "home", "recording", "save",
    ]);
  });
});

describe("onboarding steps", () => {
  it.each([
    ["macos", null, ["welcome", "permissions", "signIn"], "welcome"],
    ["macos", homeContext().account, ["welcome", "permissions", "signIn"], "permissions"],
    ["linux", null, ["welcome", "signIn"], "welcome"],
    ["linux", homeContext().account, ["welcome", "signIn"], "welcome"],
  ] as const)("on %s with account %j", (platform, account, steps, first) => {
    expect(onboardingSteps(platform)).toEqual(steps);
    expect(firstStep(homeContext({ platform, account }))).toBe(first);
  });
});

describe("display choice", () => {
  const display = (id: number, primary = false): DisplayInfo => ({
    id,
    name: `Display #${id}`,
    rect: { x: 0, y: 0, w: 100, h: 100 },
    scale: 1,
    is_primary: primary,
  });
  it.each([
    ["the remembered display", [display(1, true), display(2)], 2, 2],
    ["the primary without one", [display(1), display(2, true)], null, 2],
    ["the first without a primary", [display(3), display(4)], null, 3],
    ["none without displays", [], null, null],
  ] as const)("%s", (_name, displays, selected, chosen) => {
    expect(defaultDisplay([...displays], selected)).toBe(chosen);
  });
  it("keeps a valid choice and chooses again when the chosen display is gone", () => {
    expect(keptDisplay(2, [display(1, true), display(2)], 1)).toBe(2);
    expect(keptDisplay(7, [display(1, true), display(2)], null)).toBe(1);
    expect(keptDisplay(null, [display(5)], null)).toBe(5);
  });
  it("names the primary display", () => {
    expect(displayLabel(display(1, true))).toBe("Display #1  ·  Primary");
    expect(displayLabel(display(2))).toBe("Display #2");
  });
});

describe("countdown ticks", () => {
  it.each([
    [3000, 3, 1000],
    [2500, 3, 500],
    [2001, 3, 1],
    [2000, 2, 1000],
    [1, 1, 1],
    [0, 0, null],
    [-400, 0, null],
  ])("%i ms left shows %i, next tick in %s ms", (remaining, shown, next) => {
    expect(countdownTick(10_000 + remaining, 10_000)).toEqual({ shown, nextTickIn: next });
  });
});

describe("border status", () => {
  it.each([
    [null, "REC"],
    [snapshotOf("recording"), "REC"],
    [snapshotOf("recording", ["a"]), "1 step"],
    [snapshotOf("saving", ["a", "b"]), "2 steps"],
    [snapshotOf("paused", ["a", "b"]), "Paused"],
  ])("%j → %s", (snapshot, text) => expect(borderStatus(snapshot)).toBe(text));
});

describe("the guide's short address", () => {
  it.each([
    ["https://www.tarnwick.com/g/1", "tarnwick.com/g/1"],
    ["https://app.tarnwick.com/g/1", "https://app.tarnwick.com/g/1"],
    ["https://tarnwick.com/r?u=https://www.x.com", "https://tarnwick.com/r?u=x.com"],
    ["https://www.a.com/r?u=https://www.b.com", "a.com/r?u=https://www.b.com"],
  ])("%s → %s", (url, shown) => expect(shortAddress(url)).toBe(shown));
});

describe("the tray row", () => {
  it("is the menu-bar icon on macOS, the tray icon on Linux, and absent elsewhere", () => {
    expect(trayRowTexts("macos")?.switchLabel).toBe("Show menu bar icon");
    expect(trayRowTexts("linux")).toEqual({
      title: "Tray icon",
      description: "Shortcuts keep working without it",
      switchLabel: "Show tray icon",
    });
    expect(trayRowTexts("windows")).toBeNull();
  });
});

describe("selector geometry", () => {
  it("spans a rectangle from two points in any order", () => {
    expect(rectFromPoints({ x: 50, y: 80 }, { x: 10, y: 20 })).toEqual({ x: 10, y: 20, w: 40, h: 60 });
  });
  const start = { x: 100, y: 100, w: 200, h: 100 };
  it.each([
    ["e", 50, 0, { x: 100, y: 100, w: 250, h: 100 }],
    ["w", 50, 0, { x: 150, y: 100, w: 150, h: 100 }],
    ["n", 0, -20, { x: 100, y: 80, w: 200, h: 120 }],
    ["s", 0, 30, { x: 100, y: 100, w: 200, h: 130 }],
    ["se", 10, 10, { x: 100, y: 100, w: 210, h: 110 }],
    ["nw", -10, -10, { x: 90, y: 90, w: 210, h: 110 }],
    ["w", 250, 0, { x: 300, y: 100, w: 50, h: 100 }],
    ["n", 0, 130, { x: 100, y: 200, w: 200, h: 30 }],
    ["ne", 30, 5, { x: 100, y: 105, w: 230, h: 95 }],
  ] as const)("resizing %s by (%i, %i)", (edge, dx, dy, expected) => {
    expect(resizeRect(start, edge, dx, dy)).toEqual(expected);
  });
  it("counts the edges as inside", () => {
    const r = { x: 10, y: 10, w: 20, h: 20 };
    expect([{ x: 10, y: 10 }, { x: 30, y: 30 }, { x: 9, y: 20 }, { x: 20, y: 31 }].map((p) => pointInRect(p, r))).toEqual([
      true, true, false, false,
    ]);
  });
  const windows: SelectorWindow[] = [
    { id: 1, title: "Front", app_name: "A", rect: { x: 0, y: 0, w: 100, h: 100 } },
    { id: 2, title: "Back", app_name: "B", rect: { x: 50, y: 50, w: 100, h: 100 } },
  ];
  it("finds the frontmost window under a point", () => {
    expect(windowAt(windows, { x: 75, y: 75 })?.id).toBe(1);
    expect(windowAt(windows, { x: 120, y: 120 })?.id).toBe(2);
    expect(windowAt(windows, { x: 300, y: 300 })).toBeNull();
    expect(windowAt(undefined, { x: 10, y: 10 })).toBeNull();
  });
  const viewport = { width: 1000, height: 800 };
  it.each([
    ["below", { x: 400, y: 100, w: 200, h: 200 }, { left: 340, top: 314 }],
    ["above when the bottom is near", { x: 400, y: 500, w: 200, h: 200 }, { left: 340, top: 378 }],
    ["at least 12 from the top", { x: 400, y: 30, w: 200, h: 700 }, { left: 340, top: 12 }],
    ["at least 12 from the left", { x: 0, y: 100, w: 100, h: 100 }, { left: 12, top: 214 }],
    ["at most 12 from the right", { x: 900, y: 100, w: 100, h: 100 }, { left: 668, top: 214 }],
  ])("places the confirm panel %s", (_name, selection, place) => {
    expect(confirmPanelPlace(selection, viewport)).toEqual({ ...place, width: 320 });
  });
});

describe("selector gestures", () => {
  const windows: SelectorWindow[] = [{ id: 9, title: "Mail", app_name: "Mail", rect: { x: 100, y: 100, w: 400, h: 300 } }];
  const empty: GestureState = { selection: null, chosenWindow: null, mode: idle };
  const drag = (state: GestureState, from: { x: number; y: number }, to: { x: number; y: number }) =>
    release(move(press(state, from), to), to, windows);

  it.each([
    ["a 5 × 5 click on a window takes its frame", { x: 200, y: 200 }, { x: 205, y: 205 }, { x: 100, y: 100, w: 400, h: 300 }, 9],
    ["a click on the desktop selects nothing", { x: 700, y: 700 }, { x: 695, y: 695 }, null, null],
    ["5 × 10 is not a click and is too small", { x: 200, y: 200 }, { x: 205, y: 210 }, null, null],
    ["40 × 40 stays", { x: 10, y: 10 }, { x: 50, y: 50 }, { x: 10, y: 10, w: 40, h: 40 }, null],
    ["39 × 200 is dropped", { x: 10, y: 10 }, { x: 49, y: 210 }, null, null],
  ])("%s", (_name, from, to, selection, chosen) => {
    expect(drag(empty, from, to)).toEqual({ selection, chosenWindow: chosen, mode: idle });
  });

  it("moving a window's frame keeps the window; resizing it drops the window", () => {
    const taken = drag(empty, { x: 200, y: 200 }, { x: 202, y: 202 });
    const moved = release(move(press(taken, { x: 150, y: 150 }), { x: 180, y: 160 }), { x: 180, y: 160 }, windows);
    expect(moved).toEqual({ selection: { x: 130, y: 110, w: 400, h: 300 }, chosenWindow: 9, mode: idle });
    const resized = release(move(pressHandle(moved, "e", { x: 530, y: 200 }), { x: 500, y: 200 }), { x: 500, y: 200 }, windows);
    expect(resized).toEqual({ selection: { x: 130, y: 110, w: 370, h: 300 }, chosenWindow: null, mode: idle });
  });

  it("a press inside the selection is a move by zero; a press outside starts afresh", () => {
    const selected: GestureState = { selection: { x: 10, y: 10, w: 100, h: 100 }, chosenWindow: null, mode: idle };
    expect(release(press(selected, { x: 50, y: 50 }), { x: 50, y: 50 }, windows)).toEqual(selected);
    expect(press(selected, { x: 300, y: 300 })).toEqual({
      selection: null,
      chosenWindow: null,
      mode: { kind: "drawing", anchor: { x: 300, y: 300 } },
    });
  });
});
