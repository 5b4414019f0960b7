// The display that the home page's tiles capture: the remembered one, else the primary, else the first.
import type { DisplayInfo } from "../../contract/records";

export function defaultDisplay(displays: DisplayInfo[], selectedDisplay: number | null): number | null {
  if (selectedDisplay !== null && selectedDisplay !== undefined) return selectedDisplay;
  return displays.find((display) => display.is_primary)?.id ?? displays[0]?.id ?? null;
}

/** A choice that still names a listed display stays; otherwise the default rule chooses again. */
export function keptDisplay(
  choice: number | null,
  displays: DisplayInfo[],
  selectedDisplay: number | null,
): number | null {
  if (choice !== null && displays.some((display) => display.id === choice)) return choice;
  return defaultDisplay(displays, selectedDisplay);
}

export const primarySuffix = "  ·  Primary";

export function displayLabel(display: DisplayInfo): string {
  return display.is_primary ? display.name + primarySuffix : display.name;
}
