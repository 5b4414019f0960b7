// The logo with the product's name beside it.
import { cn } from "../cn";
import { logoImage } from "../logo";

export interface BrandMarkProps {
  size?: number;
  className?: string;
}

export function BrandMark({ size = 22, className }: BrandMarkProps) {
  return (
    <div className={cn("flex items-center gap-2", className)}>
      <img
        src={logoImage}
        width={size}
        height={size}
        style={{ width: size, height: size }}
        className="rounded-[6px]"
        draggable={false}
        alt=""
      />
      <span className="text-[14px] font-bold tracking-[-0.02em] whitespace-nowrap text-ink">Tarnwick Desktop</span>
    </div>
  );
}
