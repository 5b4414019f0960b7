// The selection: a clear box in the dimmed screen, its outlines, its size and its eight handles.
import type { PointerEvent as ReactPointerEvent } from "react";

import type { Rect } from "../../contract/records";
import { sizeText, type Edge } from "./geometry";

const corners: ReadonlyArray<{ edge: Edge; cursor: string; left: string; top: string }> = [
  { edge: "nw", cursor: "nwse-resize", left: "0%", top: "0%" },
  { edge: "ne", cursor: "nesw-resize", left: "100%", top: "0%" },
  { edge: "sw", cursor: "nesw-resize", left: "0%", top: "100%" },
  { edge: "se", cursor: "nwse-resize", left: "100%", top: "100%" },
];

const sides: ReadonlyArray<{ edge: Edge; className: string }> = [
  { edge: "n", className: "top-[-4px] right-2 left-2 h-2 cursor-ns-resize" },
  { edge: "s", className: "bottom-[-4px] right-2 left-2 h-2 cursor-ns-resize" },
  { edge: "w", className: "top-2 bottom-2 left-[-4px] w-2 cursor-ew-resize" },
  { edge: "e", className: "top-2 right-[-4px] bottom-2 w-2 cursor-ew-resize" },
];

export interface SelectionBoxProps {
  selection: Rect;
  moving: boolean;
  onHandlePress: (edge: Edge, event: ReactPointerEvent) => void;
}

export function SelectionBox({ selection, moving, onHandlePress }: SelectionBoxProps) {
  const { x, y, w, h } = selection;
  return (
    <>
      <div
        data-part="selection"
        className="absolute rounded-[8px] shadow-[0_0_0_100000px_rgba(10,8,18,0.42)]"
        style={{ left: x, top: y, width: w, height: h, cursor: moving ? "grabbing" : "grab" }}
      >
        <div className="pointer-events-none absolute -inset-px rounded-[9px] border-2 border-white/85" />
        <div className="pointer-events-none absolute -inset-px rounded-[9px] border-2 border-[#9a71f1] opacity-60" />
        {sides.map(({ edge, className }) => (
          <div
            key={edge}
            data-ui=""
            data-handle={edge}
            className={`absolute ${className}`}
            onPointerDown={(event) => onHandlePress(edge, event)}
          />
        ))}
        {corners.map(({ edge, cursor, left, top }) => (
          <div
            key={edge}
            data-ui=""
            data-handle={edge}
            className="absolute z-10 size-3 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-[#9a71f1] bg-white shadow-[0_1px_3px_rgba(0,0,0,0.3)]"
            style={{ left, top, cursor }}
            onPointerDown={(event) => onHandlePress(edge, event)}
          />
        ))}
      </div>
      <div
        data-part="size"
        className="tnum pointer-events-none absolute rounded-[6px] bg-[rgba(15,10,30,0.85)] px-2 py-1 text-[11px] font-bold text-white backdrop-blur-sm"
        style={{ left: x, top: y - 32 }}
      >
        {sizeText(selection)}
      </div>
    </>
  );
}
