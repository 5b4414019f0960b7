// Stands in for the program when the page is opened in an ordinary browser (no bridge): answers commands
// and sends events from sample data, so the pages can be shown and clicked through during development.
// Only created when the page has no bridge; inside the application it never exists.
//
// TODO: the sample answers of every page command come with the pages; until then this answers the two
// commands the main page starts with and warns about the rest.
import type { HomeContext, RecorderSnapshot } from "../contract/records";

export interface PreviewBackend {
  /** Answers asynchronously; a failure is a rejection whose text contains the error code. */
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  /** Adds the handler for the name; the returned function deletes it again. */
  listen(name: string, handler: (payload: unknown) => void): () => void;
  /** Calls every handler of the name at once, in the order of registration. */
  emit(name: string, payload: unknown): void;
}

export interface PreviewOptions {
  /** The page's own query string ("?onboard" starts signed out without permissions). */
  search: string;
  isMac: boolean;
  console?: Pick<Console, "warn">;
}

const initialCapture = (): RecorderSnapshot => ({
  phase: "idle",
  stepCount: 0,
  pendingUploads: 0,
  target: null,
  steps: [],
});

export function createPreviewBackend({ search, isMac, console: log = console }: PreviewOptions): PreviewBackend {
  const onboarding = search.includes("onboard");
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const state = {
    capture: initialCapture(),
    permissions: { accessibility: !onboarding, screenRecording: !onboarding },
    account: onboarding
      ? null
      : { uid: "u1", email: "alex@example.com", displayName: null, photoUrl: null },
    savedRegions: [
      { name: "Dashboard demo", displayId: 1, rect: { x: 120, y: 90, w: 1280, h: 800 } },
      { name: "Checkout flow", displayId: 1, rect: { x: 300, y: 200, w: 900, h: 640 } },
    ],
    guideDefaults: { isPublic: true, teamAccess: 20 },
    showTrayIcon: true,
  };

  const homeContext = (): HomeContext => ({
    account: state.account,
    permissions: { ...state.permissions },
    displays: [
      { id: 1, name: "Built-in Display", rect: { x: 0, y: 0, w: 1512, h: 982 }, scale: 2, is_primary: true },
      { id: 2, name: "External Display", rect: { x: 1512, y: 0, w: 2560, h: 1440 }, scale: 2, is_primary: false },
    ],
    savedRegions: structuredClone(state.savedRegions),
    hasLastRegion: true,
    selectedDisplay: 1,
    defaultIsPublic: state.guideDefaults.isPublic,
    defaultTeamAccess: state.guideDefaults.teamAccess,
    showTrayIcon: state.showTrayIcon,
    version: "3.0.0",
    platform: isMac ? "macos" : "windows",
  });

  const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
    snapshot: () => structuredClone(state.capture),
    home_context: homeContext,
  };

  return {
    async invoke(name, args) {
      const answer = answers[name];
      if (answer) return answer(args);
      log.warn("preview: no answer for command", name, args);
      return null;
    },
    listen(name, handler) {
      let set = listeners.get(name);
      if (!set) listeners.set(name, (set = new Set()));
      // A wrapper per registration, so the same function registered twice is removed once per remover.
      const entry = (payload: unknown) => handler(payload);
      set.add(entry);
      return () => {
        listeners.get(name)?.delete(entry);
      };
    },
    emit(name, payload) {
      for (const handler of [...(listeners.get(name) ?? [])]) handler(payload);
    },
  };
}
