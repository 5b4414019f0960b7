// A row of equal-width buttons on a track, one per option; the option whose value equals "value" is
// raised. A click asks the owner for that option's value through onChange.
import type { ReactNode } from "react";

import { cn } from "../cn";

export interface SegmentedOption<T extends string | number> {
  value: T;
  label: ReactNode;
}

export interface SegmentedControlProps<T extends string | number> {
  options: ReadonlyArray<SegmentedOption<T>>;
  value: T;
  onChange: (value: T) => void;
  /** Names the group for assistive technology. */
  label?: string;
  className?: string;
}

export function SegmentedControl<T extends string | number>({
  options,
  value,
  onChange,
  label,
  className,
}: SegmentedControlProps<T>) {
  return (
    <div
      role="radiogroup"
      aria-label={label}
      className={cn("flex rounded-[10px] border border-line bg-surface-2 p-[3px]", className)}
    >
      {options.map((option) => {
        const selected = option.value === value;
        return (
          <button
            key={String(option.value)}
            type="button"
            role="radio"
            aria-checked={selected}
            onClick={() => onChange(option.value)}
            className={cn(
              "h-7 min-w-0 flex-1 basis-0 rounded-[8px] px-2 text-[12px] font-semibold whitespace-nowrap",
              "transition-[color,background-color,box-shadow] duration-150",
              selected
                ? "bg-surface text-ink shadow-[0_1px_3px_rgba(20,12,45,0.12)]"
                : "bg-transparent text-ink-2 hover:text-ink",
            )}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
