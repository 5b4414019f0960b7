// The selector's pointer gestures as transitions of one state: drawing a rectangle, moving or resizing
// the selection, and a click that takes a window's frame.
import type { Rect, SelectorWindow } from "../../contract/records";
import {
  isClick,
  minSelectionSide,
  pointInRect,
  rectFromPoints,
  resizeRect,
  windowAt,
  type Edge,
  type Point,
} from "./geometry";

export type Mode =
  | { kind: "idle" }
  | { kind: "drawing"; anchor: Point }
  | { kind: "moving"; start: Rect; from: Point }
  | { kind: "resizing"; edge: Edge; start: Rect; from: Point };

export interface GestureState {
  selection: Rect | null;
  chosenWindow: number | null;
  mode: Mode;
}

export const idle: Mode = { kind: "idle" };

/** A primary-button press on the page (not on one of its controls). */
export function press(state: GestureState, p: Point): GestureState {
  if (state.selection && pointInRect(p, state.selection)) {
    return { ...state, mode: { kind: "moving", start: state.selection, from: p } };
  }
  return { selection: null, chosenWindow: null, mode: { kind: "drawing", anchor: p } };
}

export function pressHandle(state: GestureState, edge: Edge, p: Point): GestureState {
  if (!state.selection) return state;
  return { selection: state.selection, chosenWindow: null, mode: { kind: "resizing", edge, start: state.selection, from: p } };
}

export function move(state: GestureState, p: Point): GestureState {
  const { mode } = state;
  switch (mode.kind) {
    case "idle":
      return state;
    case "drawing":
      return { ...state, selection: rectFromPoints(mode.anchor, p) };
    case "moving":
      return {
        ...state,
        selection: { ...mode.start, x: mode.start.x + p.x - mode.from.x, y: mode.start.y + p.y - mode.from.y },
      };
    case "resizing":
      return { ...state, selection: resizeRect(mode.start, mode.edge, p.x - mode.from.x, p.y - mode.from.y) };
  }
}

export function release(state: GestureState, p: Point, windows: readonly SelectorWindow[] | undefined): GestureState {
  if (state.mode.kind !== "drawing") return { ...state, mode: idle };
  const drawn = rectFromPoints(state.mode.anchor, p);
  if (isClick(drawn)) {
    const window = windowAt(windows, p);
    return window
      ? { selection: { ...window.rect }, chosenWindow: window.id, mode: idle }
      : { selection: null, chosenWindow: null, mode: idle };
  }
  if (drawn.w < minSelectionSide || drawn.h < minSelectionSide) return { selection: null, chosenWindow: null, mode: idle };
  return { selection: drawn, chosenWindow: null, mode: idle };
}
