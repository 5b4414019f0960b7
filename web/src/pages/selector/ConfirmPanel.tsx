// The panel under (or above) a selection that can be recorded: a name to keep the area for reuse,
// cancel, and start.
import { motion } from "motion/react";

import { CrossIcon, BookmarkIcon } from "../../theme/icons";
import type { PanelPlace } from "./geometry";

export interface ConfirmPanelProps {
  place: PanelPlace;
  name: string;
  onNameChange: (name: string) => void;
  onCancel: () => void;
  onConfirm: () => void;
}

export function ConfirmPanel({ place, name, onNameChange, onCancel, onConfirm }: ConfirmPanelProps) {
  const saving = name.trim() !== "";
  return (
    <motion.div
      data-ui=""
      data-part="confirm-panel"
      className="absolute z-20 rounded-[16px] bg-[rgba(18,13,32,0.92)] p-2.5 shadow-[0_16px_50px_rgba(0,0,0,0.5)] backdrop-blur-xl"
      style={{ left: place.left, top: place.top, width: place.width }}
      initial={{ opacity: 0, y: 8, scale: 0.97 }}
      animate={{ opacity: 1, y: 0, scale: 1 }}
      exit={{ opacity: 0, y: 6, scale: 0.98 }}
      transition={{ duration: 0.16, ease: "easeOut" }}
    >
      <div className="relative">
        <BookmarkIcon size={13} aria-hidden="true" className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-white/40" />
        <input
          type="text"
          aria-label="Area name"
          value={name}
          onChange={(event) => onNameChange(event.target.value)}
          placeholder="Name this area to save it for reuse"
          className="h-9 w-full rounded-[10px] border border-white/15 bg-white/10 pr-3 pl-8 text-[12.5px] font-medium text-white outline-none placeholder:text-white/40 focus:ring-2 focus:ring-[#9a71f1]/60"
        />
      </div>
      <div className="mt-2 flex gap-2">
        <button
          type="button"
          aria-label="Cancel"
          className="press flex size-9 shrink-0 items-center justify-center rounded-[10px] text-white/60 hover:bg-white/10 hover:text-white"
          onClick={onCancel}
        >
          <CrossIcon size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          data-part="start"
          className="press bg-brand-gradient flex h-9 flex-1 items-center justify-center gap-2 rounded-[10px] text-[13px] font-bold text-white shadow-[0_2px_10px_rgba(113,54,221,0.5)] hover:brightness-110"
          onClick={onConfirm}
        >
          {saving ? <span aria-hidden="true" className="size-2 rounded-full bg-[#FF5A5F]" /> : null}
          {saving ? "Save & start recording" : "Start recording"}
        </button>
      </div>
    </motion.div>
  );
}
