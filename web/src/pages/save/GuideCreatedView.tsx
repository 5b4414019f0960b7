// The created guide: its address (copied with a click), "Open guide" and "Done".
import { motion } from "motion/react";

import { Button } from "../../theme/controls";
import { CheckIcon, CopyIcon, ExternalLinkIcon } from "../../theme/icons";
import { shortAddress } from "./shortAddress";

export interface GuideCreatedViewProps {
  url: string;
  copied: boolean;
  onCopy: () => void;
  onOpen: () => void;
  onDone: () => void;
}

export function GuideCreatedView({ url, copied, onCopy, onOpen, onDone }: GuideCreatedViewProps) {
  return (
    <div className="flex h-full flex-col px-5 pb-4" data-part="guide-created">
      <div className="flex min-h-0 flex-1 flex-col items-center justify-center text-center">
        <motion.div
          className="flex size-16 items-center justify-center rounded-full bg-teal-550/14"
          initial={{ scale: 0.4, opacity: 0 }}
          animate={{ scale: 1, opacity: 1 }}
          transition={{ type: "spring", stiffness: 320, damping: 18 }}
        >
          <span className="flex size-11 items-center justify-center rounded-full bg-teal-550 text-white shadow-[0_4px_16px_rgba(14,147,132,0.45)]">
            <CheckIcon size={22} strokeWidth={3} aria-hidden="true" />
          </span>
        </motion.div>
        <h1 className="mt-5 text-[19px] font-extrabold tracking-[-0.02em] text-ink">Guide created</h1>
        <p className="mt-1.5 max-w-[260px] text-[12.5px] leading-relaxed text-ink-2">It's live in your workspace</p>
        <button
          type="button"
          data-part="address"
          title={url}
          className="press mt-5 flex max-w-full items-center gap-2 rounded-[10px] border border-line bg-surface px-3 py-2 text-[11.5px] font-semibold text-ink-2 hover:border-line-strong hover:text-ink"
          onClick={onCopy}
        >
          <span className="min-w-0 truncate" data-field="address">
            {shortAddress(url)}
          </span>
          {copied ? (
            <CheckIcon size={13} strokeWidth={2.6} className="shrink-0 text-teal-550" aria-label="Copied" />
          ) : (
            <CopyIcon size={13} strokeWidth={1.9} className="shrink-0" aria-label="Copy" />
          )}
        </button>
      </div>
      <div className="flex flex-col gap-2">
        <Button size="lg" className="w-full" icon={<ExternalLinkIcon size={15} strokeWidth={2} aria-hidden="true" />} onClick={onOpen}>
          Open guide
        </Button>
        <Button variant="ghost" className="w-full" onClick={onDone}>
          Done
        </Button>
      </div>
    </div>
  );
}
