// One permission: what it is for, and either a granted badge or "Grant".
import { AnimatePresence, motion } from "motion/react";

import { cn } from "../../theme/cn";
import { Button } from "../../theme/controls";
import { CheckIcon, type Icon } from "../../theme/icons";

export interface PermissionRowProps {
  icon: Icon;
  title: string;
  description: string;
  granted: boolean;
  onRequest: () => void;
}

export function PermissionRow({ icon: RowIcon, title, description, granted, onRequest }: PermissionRowProps) {
  return (
    <div className="card flex items-center gap-3 p-3.5" data-permission={title} data-granted={granted}>
      <span
        className={cn(
          "flex size-9 shrink-0 items-center justify-center rounded-[10px] transition-colors duration-200",
          granted ? "bg-teal-550/14 text-teal-550" : "bg-surface-2 text-ink-2",
        )}
      >
        <RowIcon size={18} aria-hidden="true" />
      </span>
      <div className="min-w-0 flex-1">
        <p className="text-[13px] font-bold text-ink">{title}</p>
        <p className="text-[11.5px] text-ink-2">{description}</p>
      </div>
      <AnimatePresence initial={false} mode="popLayout">
        {granted ? (
          <motion.span
            key="granted"
            aria-label="Granted"
            className="flex size-6 shrink-0 items-center justify-center rounded-full bg-teal-550 text-white"
            initial={{ scale: 0.5, opacity: 0 }}
            animate={{ scale: 1, opacity: 1 }}
            transition={{ type: "spring", stiffness: 400, damping: 20 }}
          >
            <CheckIcon size={13} strokeWidth={3} aria-hidden="true" />
          </motion.span>
        ) : (
          <Button key="grant" variant="secondary" size="sm" onClick={onRequest}>
            Grant
          </Button>
        )}
      </AnimatePresence>
    </div>
  );
}
