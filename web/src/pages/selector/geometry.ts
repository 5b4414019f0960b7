// The region selector's geometry, in page pixels (points relative to the selector's display).
import type { Rect, SelectorWindow } from "../../contract/records";

export interface Point {
  x: number;
  y: number;
}

export type Edge = "n" | "s" | "e" | "w" | "nw" | "ne" | "sw" | "se";

/** A selection is confirmed only when both sides reach this. */
export const minSelectionSide = 40;
/** A drawing gesture smaller than this on both sides is a click. */
export const clickTolerance = 6;
export const panelWidth = 320;
export const panelHeightReserve = 108;
export const quickButtonLimit = 4;

export function rectFromPoints(a: Point, b: Point): Rect {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(b.x - a.x), h: Math.abs(b.y - a.y) };
}

/** Moves the sides named by the edge; a side dragged past the opposite one flips the rectangle. */
export function resizeRect(start: Rect, edge: Edge, dx: number, dy: number): Rect {
  let { x, y, w, h } = start;
  for (const side of edge) {
    if (side === "w") {
      x += dx;
      w -= dx;
    } else if (side === "e") {
      w += dx;
    } else if (side === "n") {
      y += dy;
      h -= dy;
    } else if (side === "s") {
      h += dy;
    }
  }
  if (w < 0) [x, w] = [x + w, -w];
  if (h < 0) [y, h] = [y + h, -h];
  return { x, y, w, h };
}

/** Edges count as inside. */
export function pointInRect(p: Point, r: Rect): boolean {
  return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h;
}

/** The frontmost listed window under the point. */
export function windowAt(windows: readonly SelectorWindow[] | undefined, p: Point): SelectorWindow | null {
  return windows?.find((window) => pointInRect(p, window.rect)) ?? null;
}

export function isClick(r: Rect): boolean {
  return r.w < clickTolerance && r.h < clickTolerance;
}

export function canConfirm(selection: Rect | null): selection is Rect {
  return selection !== null && selection.w >= minSelectionSide && selection.h >= minSelectionSide;
}

export interface PanelPlace {
  left: number;
  top: number;
  width: number;
}

/** Below the selection when it fits there, else above it; kept 12 px inside the window. */
export function confirmPanelPlace(selection: Rect, viewport: { width: number; height: number }): PanelPlace {
  const bottom = selection.y + selection.h;
  const fitsBelow = bottom + panelHeightReserve + 20 < viewport.height;
  const top = fitsBelow ? bottom + 14 : Math.max(selection.y - panelHeightReserve - 14, 12);
  const centred = selection.x + selection.w / 2 - panelWidth / 2;
  const left = Math.min(Math.max(centred, 12), viewport.width - panelWidth - 12);
  return { left, top, width: panelWidth };
}

/** The size read-out: "640 × 480". */
export function sizeText(r: Rect): string {
  return `${Math.round(r.w)} × ${Math.round(r.h)}`;
}
