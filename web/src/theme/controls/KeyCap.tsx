// A key-cap label around a short text such as a shortcut label.
import type { ComponentPropsWithRef } from "react";

import { cn } from "../cn";

export function KeyCap({ className, ...rest }: ComponentPropsWithRef<"kbd">) {
  return (
    <kbd
      className={cn(
        "inline-flex h-5 items-center rounded-[6px] border border-line-strong bg-surface px-1.5",
        "font-mono text-[10.5px] font-semibold tracking-wide text-ink-2",
        className,
      )}
      {...rest}
    />
  );
}
