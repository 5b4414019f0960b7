// What the selector shows while nothing is selected: how to use it, the saved areas to pick, the
// window under the pointer and the crosshair.
import { motion } from "motion/react";

import type { SavedRegion, SelectorWindow } from "../../contract/records";
import { BookmarkIcon } from "../../theme/icons";
import type { Point } from "./geometry";

export function Instructions() {
  return (
    <motion.div
      data-part="instructions"
      className="pointer-events-none absolute top-10 left-1/2 flex -translate-x-1/2 items-center gap-3 rounded-full bg-[rgba(15,10,30,0.82)] px-5 py-2.5 text-[13px] font-semibold whitespace-nowrap text-white/90 shadow-[0_8px_30px_rgba(0,0,0,0.35)] backdrop-blur-md"
      initial={{ opacity: 0, y: -10 }}
      animate={{ opacity: 1, y: 0 }}
      exit={{ opacity: 0, y: -10 }}
      transition={{ duration: 0.18 }}
    >
      <span>Drag to select an area</span>
      <span className="text-white/35">·</span>
      <span>Click a window</span>
      <span className="text-white/35">·</span>
      <kbd className="rounded-[6px] bg-white/15 px-1.5 py-0.5 font-sans text-[11px] font-bold">Esc</kbd>
      <span>to cancel</span>
    </motion.div>
  );
}

export function SavedAreaButtons({ areas, onPick }: { areas: SavedRegion[]; onPick: (area: SavedRegion) => void }) {
  return (
    <div data-ui="" data-part="saved-areas" className="absolute top-24 left-1/2 flex -translate-x-1/2 gap-2">
      {areas.map((area) => (
        <button
          key={area.name}
          type="button"
          className="press flex items-center gap-1.5 rounded-full bg-[rgba(15,10,30,0.72)] px-3.5 py-1.5 text-[12px] font-semibold whitespace-nowrap text-white/85 backdrop-blur-md hover:bg-[rgba(15,10,30,0.9)] hover:text-white"
          onClick={() => onPick(area)}
        >
          <BookmarkIcon size={12} aria-hidden="true" />
          {area.name}
        </button>
      ))}
    </div>
  );
}

export function WindowHighlight({ window }: { window: SelectorWindow }) {
  const { x, y, w, h } = window.rect;
  return (
    <motion.div
      data-part="window-highlight"
      className="pointer-events-none absolute flex items-center justify-center rounded-[12px] border-2 border-[#9a71f1] bg-[color-mix(in_srgb,#8250ea_10%,transparent)]"
      style={{ left: x, top: y, width: w, height: h }}
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      transition={{ duration: 0.12 }}
    >
      <span className="rounded-full bg-[rgba(15,10,30,0.85)] px-3.5 py-1.5 text-[12.5px] font-bold text-white backdrop-blur-sm">
        {window.app_name || window.title}
      </span>
    </motion.div>
  );
}

export function Crosshair({ pointer }: { pointer: Point }) {
  return (
    <>
      <div className="pointer-events-none absolute inset-y-0 w-px bg-white/25" style={{ left: pointer.x }} />
      <div className="pointer-events-none absolute inset-x-0 h-px bg-white/25" style={{ top: pointer.y }} />
    </>
  );
}
