// The records that the program's commands answer and its events carry, as the pages read them. Keys are
// exactly the JSON keys of the program (camelCase, except "is_primary" and "app_name").

/** A rectangle in points: global, except in the region selector's records (relative to its display). */
export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The signed-in user. */
export interface Profile {
  uid: string;
  email: string | null;
  displayName: string | null;
  photoUrl: string | null;
}

/** The workspace chosen in the browser at sign-in. */
export interface Workspace {
  id: string;
  name: string;
}

export type RecorderPhase = "idle" | "recording" | "paused" | "pendingSave" | "saving";

export interface RecordedStep {
  /** The step's position, counted from 0. */
  index: number;
  /** The step text, e.g. "Click on 'Save'". Text from outside: always rendered as text. */
  description: string;
}

/**
 * What a capture records. No page reads it; its shape is the program's (a display, a region of a
 * display or a window), so it stays opaque here.
 */
export type CaptureTarget = Record<string, unknown>;

/** The capture's visible state: answered by `snapshot`, carried by "app:state". */
export interface RecorderSnapshot {
  phase: RecorderPhase;
  stepCount: number;
  pendingUploads: number;
  target: CaptureTarget | null;
  /** Every step, oldest first. */
  steps: RecordedStep[];
}

export interface Permissions {
  accessibility: boolean;
  screenRecording: boolean;
}

export type PermissionKind = keyof Permissions;

export interface DisplayInfo {
  id: number;
  name: string;
  rect: Rect;
  scale: number;
  is_primary: boolean;
}

/** A named region; the last region ("__last") is never listed. */
export interface SavedRegion {
  name: string;
  displayId: number;
  rect: Rect;
}

/** 0, 10 or 20. */
export type TeamAccess = number;

export interface HomeContext {
  account: Profile | null;
  permissions: Permissions;
  displays: DisplayInfo[];
  savedRegions: SavedRegion[];
  hasLastRegion: boolean;
  selectedDisplay: number | null;
  defaultIsPublic: boolean;
  defaultTeamAccess: TeamAccess;
  showTrayIcon: boolean;
  version: string;
  platform: string;
}

export interface GuideDefaults {
  isPublic: boolean;
  teamAccess: TeamAccess;
}

export interface SelectorWindow {
  id: number;
  title: string;
  app_name: string;
  rect: Rect;
}

/** Every rect in it is relative to the top-left corner of the selector's display. */
export interface SelectorContext {
  display: DisplayInfo;
  windows: SelectorWindow[];
  savedRegions: SavedRegion[];
  lastRegion: SavedRegion | null;
}

/** The region selector's answer; "rect" relative to the selector's display. */
export interface SelectorChoice {
  rect: Rect;
  windowId?: number | null;
  saveName?: string | null;
}
