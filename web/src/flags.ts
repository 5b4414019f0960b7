// Page flags, each computed once when the script loads, and the labels of the two global shortcuts.
import { bridgeHandler, type BridgeHost } from "./bridge/host";

export interface PageFlags {
  /** The page runs inside the program's webview. */
  hasBridge: boolean;
  isMac: boolean;
  /** "noanim" anywhere in the URL's query string or hash. */
  noAnimation: boolean;
}

export interface ShortcutLabels {
  /** Start a full-screen capture. */
  start: string;
  /** Save the running capture. */
  save: string;
}

export function computeFlags(host: Pick<BridgeHost, "webkit" | "navigator" | "location">): PageFlags {
  const hasBridge = bridgeHandler(host as BridgeHost) !== undefined;
  const isMac = hasBridge
    ? host.navigator.userAgent.includes("Mac")
    : (host.navigator.platform ?? "").toLowerCase().includes("mac");
  const noAnimation = host.location.search.includes("noanim") || host.location.hash.includes("noanim");
  return { hasBridge, isMac, noAnimation };
}

/**
 * The labels name the shortcuts the program registers: inside the application on Linux that is
 * Super+Alt+3 and Super+Alt+4; the preview in a browser on another system shows Ctrl+Shift.
 */
export function shortcutLabelsFor({ hasBridge, isMac }: Pick<PageFlags, "hasBridge" | "isMac">): ShortcutLabels {
  if (isMac) return { start: "⌥⌘3", save: "⌥⌘4" };
  if (hasBridge) return { start: "Super+Alt+3", save: "Super+Alt+4" };
  return { start: "Ctrl+Shift+3", save: "Ctrl+Shift+4" };
}

const flags: PageFlags =
  typeof window === "undefined"
    ? { hasBridge: false, isMac: false, noAnimation: false }
    : computeFlags(window as unknown as BridgeHost);

export const { hasBridge, isMac, noAnimation } = flags;
export const shortcutLabels: ShortcutLabels = shortcutLabelsFor(flags);
