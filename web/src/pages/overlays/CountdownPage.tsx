// The countdown over the area about to be recorded: starts the program's countdown once and shows the
// whole seconds left against the deadline it answers (or its own, now + secs, when the call fails).
// The program closes the window when the countdown ends.
import { useEffect, useState } from "react";

import type { PageProps } from "../../AppRoot";
import { invokeCommand } from "../../bridge";
import { countdownParams } from "../../routes";
import { countdownTick } from "./countdownTick";

export function CountdownPage({ hash }: PageProps) {
  const [{ secs, radius }] = useState(() => countdownParams(hash));
  const [deadline, setDeadline] = useState<number | null>(null);
  const [shown, setShown] = useState(secs);

  useEffect(() => {
    let live = true;
    invokeCommand("countdown_begin", { secs }).then(
      (answer) => live && setDeadline(answer),
      () => live && setDeadline(Date.now() + secs * 1000),
    );
    return () => {
      live = false;
    };
  }, [secs]);

  // One timer per shown second, placed where the number drops; a late timer corrects itself.
  useEffect(() => {
    if (deadline === null) return;
    let timer: number | undefined;
    const tick = () => {
      const { shown: next, nextTickIn } = countdownTick(deadline, Date.now());
      setShown(next);
      if (nextTickIn !== null) timer = window.setTimeout(tick, nextTickIn);
    };
    tick();
    return () => window.clearTimeout(timer);
  }, [deadline]);

  return (
    <main
      className="pointer-events-none flex h-full flex-col items-center justify-center bg-[rgba(10,8,18,0.44)] backdrop-blur-[6px]"
      style={{ borderRadius: radius }}
      data-page="countdown"
    >
      <p className="text-[min(3.2vmin,13px)] font-bold tracking-[0.16em] text-white/70 uppercase [text-shadow:0_2px_12px_rgba(0,0,0,0.5)]">
        Recording starts in
      </p>
      <p
        key={shown}
        className="tnum animate-countdown-pop mt-2 text-[min(22vmin,104px)] leading-none font-extrabold tracking-[-0.04em] text-white [text-shadow:0_6px_30px_rgba(0,0,0,0.55)]"
        data-field="remaining"
      >
        {shown}
      </p>
    </main>
  );
}
