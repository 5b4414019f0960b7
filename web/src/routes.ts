// Which page a window shows, chosen from the URL hash, and the overlay pages' parameters, read from the
// text after the first "?" inside the hash (the URL's own query string is not read for them).

export type Route = "main" | "selector" | "border" | "countdown";

const prefixes: ReadonlyArray<readonly [string, Route]> = [
  ["#/selector", "selector"],
  ["#/border", "border"],
  ["#/countdown", "countdown"],
];

/** Prefix test in this order, exact and case-sensitive; anything else is the main window's page. */
export function currentRoute(hash: string = window.location.hash): Route {
  for (const [prefix, route] of prefixes) {
    if (hash.startsWith(prefix)) return route;
  }
  return "main";
}

/** The query inside the hash: after its first "?", up to a second "?" if any. */
export function hashQuery(hash: string): URLSearchParams {
  const start = hash.indexOf("?");
  if (start < 0) return new URLSearchParams();
  const end = hash.indexOf("?", start + 1);
  return new URLSearchParams(hash.slice(start + 1, end < 0 ? undefined : end));
}

function numberParam(query: URLSearchParams, key: string, fallback: number): number {
  const text = query.get(key);
  if (text === null || text.trim() === "") return fallback;
  const value = Number(text);
  return Number.isFinite(value) ? value : fallback;
}

export interface BorderParams {
  /** Distance in pixels from the window's edge to the recorded area. */
  pad: number;
  /** The "ring" value as given, or null when missing. */
  ring: string | null;
  /** The animated ring is drawn unless "ring" is exactly "0". */
  showRing: boolean;
}

export function borderParams(hash: string = window.location.hash): BorderParams {
  const query = hashQuery(hash);
  const ring = query.get("ring");
  return { pad: numberParam(query, "pad", 26), ring, showRing: ring !== "0" };
}

export interface CountdownParams {
  /** Seconds to count, at least 1. */
  secs: number;
  /** Corner radius in pixels of the tinted backdrop. */
  radius: number;
}

export function countdownParams(hash: string = window.location.hash): CountdownParams {
  const query = hashQuery(hash);
  return { secs: Math.max(1, numberParam(query, "secs", 3)), radius: numberParam(query, "radius", 0) };
}
