// The preview's sample data: what the program would know about a signed-in user's machine.
import type { DisplayInfo, Profile, SavedRegion, SelectorWindow, Workspace } from "../contract/records";

export const sampleAccount: Profile = { uid: "u1", email: "alex@example.com", displayName: null, photoUrl: null };
export const sampleWorkspace: Workspace = { id: "team_123", name: "Acme Inc" };
export const sampleGuideAddress = "https://www.tarnwick.com/guides/preview-sample";

export const sampleSavedRegions = (): SavedRegion[] => [
  { name: "Dashboard demo", displayId: 1, rect: { x: 120, y: 90, w: 1280, h: 800 } },
  { name: "Checkout flow", displayId: 1, rect: { x: 300, y: 200, w: 900, h: 640 } },
];

export const sampleDisplays = (): DisplayInfo[] => [
  { id: 1, name: "Built-in Display", rect: { x: 0, y: 0, w: 1512, h: 982 }, scale: 2, is_primary: true },
  { id: 2, name: "External Display", rect: { x: 1512, y: 0, w: 2560, h: 1440 }, scale: 2, is_primary: false },
];

export const sampleWindows = (): SelectorWindow[] => [
  { id: 11, title: "Inbox", app_name: "Mail", rect: { x: 80, y: 60, w: 760, h: 500 } },
  { id: 12, title: "Quarterly plan", app_name: "Sheets", rect: { x: 420, y: 220, w: 700, h: 460 } },
];

/** Step texts in the program's phrasing. */
export const sampleSteps = [
  'Click on "New project"',
  'Click on the "Search" field',
  'Type "Quarterly report"',
  'Select "Can edit"',
  'Click on "Share"',
  'Click on "Done"',
];
