// The program's "app:" events, sent to every window, and the payloads they carry. A page receives an
// event only while it has a listener for its name.
import type { Profile, RecorderSnapshot } from "./records";

export interface EventMap {
  /** After every change of the capture's phase or steps. */
  "app:state": RecorderSnapshot;
  /** A message for the user. */
  "app:error": string;
  /** The signed-in profile; the pages read only that it came. */
  "app:signed-in": Profile;
  "app:auth-pending": unknown;
  "app:sign-in-required": unknown;
  "app:permissions-required": unknown;
  /** null. */
  "app:save-requested": null;
  /** {}. */
  "app:record-armed": Record<string, never>;
  /** The created guide's web address. */
  "app:guide-created": string;
  /** The number of pending uploads; no page listens to it. */
  "app:uploads": number;
}

export type EventName = keyof EventMap;
export type EventPayload<K extends EventName> = EventMap[K];

/** The nine events that the pages listen to. */
export const pageEvents = [
  "app:state",
  "app:error",
  "app:signed-in",
  "app:auth-pending",
  "app:sign-in-required",
  "app:permissions-required",
  "app:save-requested",
  "app:record-armed",
  "app:guide-created",
] as const satisfies readonly EventName[];
