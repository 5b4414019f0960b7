// The first step of the onboarding: what the program does, and "Get started".
import { motion } from "motion/react";

import { Button } from "../../theme/controls";
import { ArrowRightIcon, MagicWandIcon, PointerClickIcon, ShareIcon, type Icon } from "../../theme/icons";
import { logoImage } from "../../theme/logo";

const points: ReadonlyArray<{ icon: Icon; size: number; text: string }> = [
  { icon: PointerClickIcon, size: 14.5, text: "Works across every app" },
  { icon: MagicWandIcon, size: 12, text: "Guides get written for you" },
  { icon: ShareIcon, size: 12, text: "Share as a link, PDF, or video" },
];

export function WelcomeStep({ onNext }: { onNext: () => void }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center text-center">
      <motion.img
        src={logoImage}
        alt=""
        width={64}
        height={64}
        draggable={false}
        className="size-16 rounded-[16px] shadow-[0_8px_30px_rgba(113,54,221,0.35)]"
        initial={{ scale: 0.8, opacity: 0 }}
        animate={{ scale: 1, opacity: 1 }}
        transition={{ type: "spring", stiffness: 320, damping: 22 }}
      />
      <h1 className="mt-6 text-[22px] font-extrabold tracking-[-0.02em] text-ink">Welcome to Tarnwick</h1>
      <p className="mt-2 max-w-[300px] text-[13px] text-ink-2">
        Walk through any workflow. Tarnwick captures every action, writes the steps, and hands you a guide you
        can send to anyone
      </p>
      <ul className="mt-7 flex flex-col items-start gap-2.5">
        {points.map(({ icon: PointIcon, size, text }) => (
          <li key={text} className="flex items-center gap-2.5">
            <span className="tile-brand flex size-7 items-center justify-center rounded-[8px]">
              <PointIcon size={size} aria-hidden="true" />
            </span>
            <span className="text-[12.5px] font-medium text-ink-2">{text}</span>
          </li>
        ))}
      </ul>
      <Button size="lg" className="mt-8 w-full" onClick={onNext}>
        Get started
        <ArrowRightIcon size={15} aria-hidden="true" />
      </Button>
    </div>
  );
}
