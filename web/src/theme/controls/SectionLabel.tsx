// The heading above a group of rows.
import type { ComponentPropsWithRef } from "react";

import { cn } from "../cn";

export function SectionLabel({ className, ...rest }: ComponentPropsWithRef<"h2">) {
  return (
    <h2
      className={cn("text-[10.5px] font-bold tracking-[0.09em] text-ink-3 uppercase", className)}
      {...rest}
    />
  );
}
