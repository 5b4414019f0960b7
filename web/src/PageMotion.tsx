// The animation library's page-wide settings. With "noanim" reduced motion is always on (position, scale
// and rotation jump to their end values) and the default transition lasts 0 s; otherwise reduced motion
// follows the system and every animation keeps its own timing.
import { MotionConfig, type Transition } from "motion/react";
import type { ReactNode } from "react";

export interface MotionSettings {
  reducedMotion: "always" | "user";
  transition?: Transition;
}

export function motionSettings(noAnimation: boolean): MotionSettings {
  return noAnimation ? { reducedMotion: "always", transition: { duration: 0 } } : { reducedMotion: "user" };
}

export function PageMotion({ noAnimation, children }: { noAnimation: boolean; children: ReactNode }) {
  const settings = motionSettings(noAnimation);
  return (
    <MotionConfig reducedMotion={settings.reducedMotion} transition={settings.transition}>
      {children}
    </MotionConfig>
  );
}
