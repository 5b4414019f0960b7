// An on/off switch. It does not change by itself: a click asks the owner, through onChange, for the
// opposite state, and the owner passes the new "checked" back.
import { cn } from "../cn";

export interface ToggleSwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: string;
  disabled?: boolean;
  className?: string;
}

export function ToggleSwitch({ checked, onChange, label, disabled, className }: ToggleSwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      disabled={disabled}
      onClick={() => onChange(!checked)}
      className={cn(
        "relative h-[22px] w-[38px] shrink-0 rounded-full transition-colors duration-200",
        "disabled:pointer-events-none disabled:opacity-45",
        checked ? "bg-brand-500" : "bg-ink/18",
        className,
      )}
    >
      <span
        aria-hidden="true"
        data-part="knob"
        className={cn(
          "absolute top-[2px] left-0 size-[18px] rounded-full bg-white shadow-[0_1px_3px_rgba(0,0,0,0.3)]",
          "transition-transform duration-200 ease-out",
          checked ? "translate-x-[18px]" : "translate-x-[2px]",
        )}
      />
    </button>
  );
}
