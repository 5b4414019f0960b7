// Counted texts: the noun takes an "s" unless the count is 1 (1 step, 2 steps).
export function counted(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}
