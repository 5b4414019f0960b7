// The shared button: five variants, three sizes, a loading state that spins the loader in place of the
// icon. Every other attribute of a button element, and a ref, passes through; extra classes come last
// and win over the button's own.
import type { ComponentPropsWithRef, ReactNode } from "react";

import { cn } from "../cn";
import { LoaderIcon } from "../icons";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger" | "success";
export type ButtonSize = "lg" | "md" | "sm";

export interface ButtonProps extends ComponentPropsWithRef<"button"> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  loading?: boolean;
  icon?: ReactNode;
}

const variantClasses: Record<ButtonVariant, string> = {
  primary:
    "bg-brand-gradient text-white shadow-[0_2px_8px_rgba(113,54,221,0.35),inset_0_1px_0_rgba(255,255,255,0.18)] hover:brightness-110",
  secondary: "bg-surface text-ink border border-line-strong hover:bg-surface-2",
  ghost: "bg-transparent text-ink-2 hover:bg-surface-2 hover:text-ink",
  danger: "bg-surface text-danger border border-danger/55 hover:bg-danger/8 hover:border-danger",
  success:
    "bg-teal-550 text-white shadow-[0_2px_6px_rgba(14,147,132,0.35),inset_0_1px_0_rgba(255,255,255,0.18)] hover:opacity-90",
};

const sizeClasses: Record<ButtonSize, string> = {
  lg: "h-11 px-5 text-[13.5px] rounded-[12px] gap-2.5",
  md: "h-10 px-4 text-[13px] rounded-[10px] gap-2",
  sm: "h-8 px-3 text-[12px] rounded-[8px] gap-1.5",
};

export function Button({
  variant = "primary",
  size = "md",
  loading = false,
  icon,
  className,
  disabled,
  children,
  type = "button",
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
      data-variant={variant}
      data-size={size}
      className={cn(
        "press inline-flex shrink-0 items-center justify-center font-semibold tracking-[-0.01em] whitespace-nowrap",
        "disabled:pointer-events-none disabled:opacity-45",
        variantClasses[variant],
        sizeClasses[size],
        className,
      )}
      {...rest}
    >
      {loading ? (
        <LoaderIcon size={15} className="animate-spin" aria-hidden="true" data-testid="button-spinner" />
      ) : (
        icon
      )}
      {children}
    </button>
  );
}
