// The main window's background update check: once 8 s after mount and every 6 h from mount, skipped
// while a capture is under way and in a copy that runs from a translocated location.
import { useEffect, useRef, type RefObject } from "react";

import { checkForUpdate, invokeCommand, type Update } from "../../bridge";
import type { RecorderPhase } from "../../contract/records";

export const firstCheckDelay = 8000;
export const checkInterval = 21_600_000;

export function useBackgroundUpdateCheck(
  enabled: boolean,
  lastPhase: RefObject<RecorderPhase | null>,
  onFound: (update: Update) => void,
) {
  const found = useRef(onFound);
  found.current = onFound;

  useEffect(() => {
    if (!enabled) return;
    let live = true;
    const check = async () => {
      try {
        const phase = lastPhase.current;
        if (phase !== null && phase !== "idle") return;
        if (await invokeCommand("is_translocated")) return;
        const update = await checkForUpdate();
        if (update && live) found.current(update);
      } catch (error) {
        console.error("background update check failed", error);
      }
    };
    const first = window.setTimeout(() => void check(), firstCheckDelay);
    const repeating = window.setInterval(() => void check(), checkInterval);
    return () => {
      live = false;
      window.clearTimeout(first);
      window.clearInterval(repeating);
    };
  }, [enabled, lastPhase]);
}
