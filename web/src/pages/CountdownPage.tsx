// Placeholder of the countdown overlay until it is built: starts the program's countdown with
// `countdown_begin` once and counts the seconds down against the deadline it answers (or against its
// own, now + secs, when the call fails). The program closes the window when the countdown ends.
import { useEffect, useState } from "react";

import type { PageProps } from "../AppRoot";
import { invokeCommand } from "../bridge";
import { countdownParams } from "../routes";

export function CountdownPage({ hash }: PageProps) {
  const { secs, radius } = countdownParams(hash);
  const [deadline, setDeadline] = useState<number | null>(null);
  const [now, setNow] = useState(() => Date.now());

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

  useEffect(() => {
    if (deadline === null) return;
    const timer = window.setInterval(() => setNow(Date.now()), 200);
    return () => window.clearInterval(timer);
  }, [deadline]);

  const remaining = deadline === null ? secs : Math.max(0, Math.ceil((deadline - now) / 1000));
  return (
    <main
      className="flex h-full flex-col items-center justify-center gap-1 bg-black/40 text-white"
      style={{ borderRadius: radius }}
      data-page="countdown"
    >
      <p className="text-[13px] font-semibold">Recording starts in</p>
      <p className="tnum text-[64px] leading-none font-extrabold" data-field="remaining">
        {remaining}
      </p>
    </main>
  );
}
