// One tick of the countdown: the whole seconds shown and when the shown number next drops.
export interface CountdownTick {
  shown: number;
  /** Milliseconds to the next tick (1 to 1000), or null when the deadline has passed. */
  nextTickIn: number | null;
}

export function countdownTick(deadline: number, now: number): CountdownTick {
  const remaining = deadline - now;
  const shown = Math.max(0, Math.ceil(remaining / 1000));
  return { shown, nextTickIn: remaining > 0 ? ((remaining - 1) % 1000) + 1 : null };
}
