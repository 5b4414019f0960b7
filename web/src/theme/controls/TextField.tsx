// A labelled text input with a hint or an error under it (the error wins). Every attribute of a text
// input, and a ref, passes to the input.
import { useId, type ComponentPropsWithRef, type ReactNode } from "react";

import { cn } from "../cn";

export interface TextFieldProps extends Omit<ComponentPropsWithRef<"input">, "children"> {
  label?: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
  /** Classes for the block around label, input and note. */
  containerClassName?: string;
}

export function TextField({ label, hint, error, className, containerClassName, id, ...rest }: TextFieldProps) {
  const generatedId = useId();
  const inputId = id ?? generatedId;
  const noteId = `${inputId}-note`;
  const hasError = error !== undefined && error !== null && error !== false && error !== "";
  const note = hasError ? error : hint;
  const hasNote = note !== undefined && note !== null && note !== false && note !== "";
  return (
    <div className={cn("block text-left", containerClassName)}>
      {label ? (
        <label htmlFor={inputId} className="mb-1.5 block text-[12px] font-semibold text-ink">
          {label}
        </label>
      ) : null}
      <input
        id={inputId}
        type="text"
        aria-invalid={hasError || undefined}
        aria-describedby={hasNote ? noteId : undefined}
        className={cn(
          "block h-10 w-full rounded-[10px] border bg-surface px-3 text-[13px] text-ink placeholder:text-ink-3",
          "outline-none focus-visible:outline-none focus:ring-2 transition-shadow duration-150",
          hasError
            ? "border-danger focus:ring-danger/30"
            : "border-line-strong focus:border-brand-400 focus:ring-brand-500/25",
          className,
        )}
        {...rest}
      />
      {hasNote ? (
        <p
          id={noteId}
          data-note={hasError ? "error" : "hint"}
          className={cn("mt-1.5 text-[11.5px]", hasError ? "font-medium text-danger" : "text-ink-3")}
        >
          {note}
        </p>
      ) : null}
    </div>
  );
}
