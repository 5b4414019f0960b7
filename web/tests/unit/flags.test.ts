import { describe, expect, it } from "vitest";

import type { BridgeHost } from "../../src/bridge/host";
import { computeFlags, shortcutLabelsFor } from "../../src/flags";

// The user agent of WebKitGTK 4.1 on Linux, as the program's webview sends it: no "Mac" in it.
const linuxAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const macAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)";
const bridge = { messageHandlers: { tarnwick: { postMessage: async () => null } } };

function host({
  withBridge = false,
  userAgent = linuxAgent,
  platform = "Linux x86_64",
  search = "",
  hash = "",
}: Partial<{ withBridge: boolean; userAgent: string; platform: string; search: string; hash: string }> = {}) {
  return {
    webkit: withBridge ? bridge : undefined,
    navigator: { userAgent, platform },
    location: { search, hash },
  } as Pick<BridgeHost, "webkit" | "navigator" | "location">;
}

describe("computeFlags", () => {
  it("has the bridge only when the program's message handler exists", () => {
    expect(computeFlags(host({ withBridge: true })).hasBridge).toBe(true);
    expect(computeFlags(host()).hasBridge).toBe(false);
    expect(computeFlags({ ...host(), webkit: { messageHandlers: {} } }).hasBridge).toBe(false);
  });

  it("takes isMac from the user agent with the bridge and from the platform without it", () => {
    expect(computeFlags(host({ withBridge: true, userAgent: macAgent, platform: "Linux" })).isMac).toBe(true);
    expect(computeFlags(host({ withBridge: true, userAgent: linuxAgent, platform: "MacIntel" })).isMac).toBe(false);
    expect(computeFlags(host({ userAgent: linuxAgent, platform: "MacIntel" })).isMac).toBe(true);
    expect(computeFlags(host({ userAgent: macAgent, platform: "Linux x86_64" })).isMac).toBe(false);
  });

  it("switches animations off for 'noanim' in the query string or anywhere in the hash", () => {
    expect(computeFlags(host()).noAnimation).toBe(false);
    expect(computeFlags(host({ search: "?noanim" })).noAnimation).toBe(true);
    expect(computeFlags(host({ search: "?x=1&noanim=1" })).noAnimation).toBe(true);
    expect(computeFlags(host({ hash: "#/border?pad=26&ring=1&noanim" })).noAnimation).toBe(true);
    expect(computeFlags(host({ hash: "#noanim" })).noAnimation).toBe(true);
  });
});

describe("shortcutLabelsFor", () => {
  it("names the shortcuts the program registers on Linux inside the application", () => {
    expect(shortcutLabelsFor({ hasBridge: true, isMac: false })).toEqual({ start: "Super+Alt+3", save: "Super+Alt+4" });
  });
  it("keeps the Mac labels on a Mac", () => {
    expect(shortcutLabelsFor({ hasBridge: true, isMac: true })).toEqual({ start: "⌥⌘3", save: "⌥⌘4" });
    expect(shortcutLabelsFor({ hasBridge: false, isMac: true })).toEqual({ start: "⌥⌘3", save: "⌥⌘4" });
  });
  it("shows Ctrl+Shift in the browser preview on another system", () => {
    expect(shortcutLabelsFor({ hasBridge: false, isMac: false })).toEqual({ start: "Ctrl+Shift+3", save: "Ctrl+Shift+4" });
  });
});
