import { describe, expect, it } from "vitest";

import { borderParams, countdownParams, currentRoute, hashQuery } from "../../src/routes";

describe("currentRoute", () => {
  const cases: Array<[hash: string, route: string]> = [
    ["", "main"],
    ["#", "main"],
    ["#/", "main"],
    ["#/selector", "selector"],
    ["#/selector?x=1", "selector"],
    ["#/selectorish", "selector"],
    ["#/border", "border"],
    ["#/border?pad=26&ring=1", "border"],
    ["#/countdown", "countdown"],
    ["#/countdown?secs=3&radius=13", "countdown"],
    ["#/Selector", "main"],
    ["#/BORDER", "main"],
    ["#selector", "main"],
    ["#border?pad=3", "main"],
    ["#/settings", "main"],
    ["#/home?border", "main"],
  ];
  it.each(cases)("hash %j shows the %s page", (hash, route) => {
    expect(currentRoute(hash)).toBe(route);
  });

  it("reads the window's hash by default", () => {
    window.location.hash = "#/countdown?secs=2";
    expect(currentRoute()).toBe("countdown");
  });
});

describe("hashQuery", () => {
  it("reads the text after the first '?' inside the hash, up to a second '?'", () => {
    expect(hashQuery("#/border?pad=10&ring=0?pad=99").get("pad")).toBe("10");
    expect(hashQuery("#/border?pad=10&ring=0?pad=99").get("ring")).toBe("0");
    expect([...hashQuery("#/border").keys()]).toEqual([]);
  });
});

describe("borderParams", () => {
  const cases: Array<[hash: string, pad: number, ring: string | null, showRing: boolean]> = [
    ["#/border", 26, null, true],
    ["#/border?", 26, null, true],
    ["#/border?pad=26&ring=1", 26, "1", true],
    ["#/border?pad=40", 40, null, true],
    ["#/border?pad=12.5&ring=0", 12.5, "0", false],
    ["#/border?ring=0", 26, "0", false],
    ["#/border?ring=false", 26, "false", true],
    ["#/border?ring=", 26, "", true],
    ["#/border?ring=00", 26, "00", true],
    ["#/border?pad=abc", 26, null, true],
    ["#/border?pad=", 26, null, true],
    ["#/border?pad=8?pad=99&ring=0", 8, null, true],
    ["#/border?pad=8&noanim", 8, null, true],
  ];
  it.each(cases)("%j gives pad %d, ring %j, ring drawn %s", (hash, pad, ring, showRing) => {
    expect(borderParams(hash)).toEqual({ pad, ring, showRing });
  });

  it("does not read the URL's own query string", () => {
    window.history.replaceState(null, "", "/?pad=99&ring=0&secs=9#/border");
    expect(borderParams()).toEqual({ pad: 26, ring: null, showRing: true });
    window.history.replaceState(null, "", "/?secs=9&radius=4#/countdown");
    expect(countdownParams()).toEqual({ secs: 3, radius: 0 });
    window.history.replaceState(null, "", "/");
  });
});

describe("countdownParams", () => {
  const cases: Array<[hash: string, secs: number, radius: number]> = [
    ["#/countdown", 3, 0],
    ["#/countdown?secs=3&radius=13", 3, 13],
    ["#/countdown?secs=3&radius=0", 3, 0],
    ["#/countdown?secs=0&radius=13", 1, 13],
    ["#/countdown?secs=-4", 1, 0],
    ["#/countdown?secs=0.5", 1, 0],
    ["#/countdown?secs=5", 5, 0],
    ["#/countdown?radius=8", 3, 8],
    ["#/countdown?secs=x&radius=y", 3, 0],
  ];
  it.each(cases)("%j counts %d seconds with radius %d", (hash, secs, radius) => {
    expect(countdownParams(hash)).toEqual({ secs, radius });
  });
});
