// The notice at the bottom of the main window, above the pages and the sign-in dialog.
import { AnimatePresence, motion } from "motion/react";

export function Notice({ text }: { text: string | null }) {
  return (
    <div role="status" aria-live="polite" className="pointer-events-none absolute inset-x-4 bottom-4 z-30">
      <AnimatePresence>
        {text !== null ? (
          <motion.div
            key="notice"
            data-part="notice"
            initial={{ opacity: 0, y: 14, scale: 0.96 }}
            animate={{ opacity: 1, y: 0, scale: 1 }}
            exit={{ opacity: 0, y: 8, scale: 0.97 }}
            transition={{ duration: 0.2, ease: "easeOut" }}
            className="card flex items-start gap-2.5 rounded-[12px] px-3.5 py-3 shadow-[0_8px_28px_rgba(15,10,35,0.18)]"
          >
            <span aria-hidden="true" className="mt-[3px] size-2 shrink-0 rounded-full bg-danger" />
            <span className="text-[12.5px] font-medium text-ink">{text}</span>
          </motion.div>
        ) : null}
      </AnimatePresence>
    </div>
  );
}
