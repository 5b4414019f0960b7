// Stands in for the program when the page is opened in an ordinary browser (no bridge): answers every
// page command and sends the program's events from sample data, so that every page can be shown and
// clicked through during development. Only created when the page has no bridge.
import { errorCodes } from "../contract/errors";
import type { GuideDefaults, HomeContext, Permissions, Profile, RecorderSnapshot, Rect, SelectorContext } from "../contract/records";
import {
  sampleAccount,
  sampleDisplays,
  sampleGuideAddress,
  sampleSavedRegions,
  sampleSteps,
  sampleWindows,
  sampleWorkspace,
} from "./sampleData";

export interface PreviewBackend {
  /** Answers asynchronously; a failure is a rejection whose text contains the error code. */
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  /** Adds the handler for the name; the returned function deletes it again. */
  listen(name: string, handler: (payload: unknown) => void): () => void;
  /** Calls every handler of the name at once, in the order of registration. */
  emit(name: string, payload: unknown): void;
}

/** Where the preview reads and sets the page's hash (the selector is the same page in the preview). */
export interface PreviewLocation {
  hash: string;
}

export interface PreviewOptions {
  /** The page's own query string ("?onboard" starts signed out without permissions). */
  search: string;
  isMac: boolean;
  console?: Pick<Console, "warn">;
  location?: PreviewLocation;
  viewport?: () => { width: number; height: number };
  random?: () => number;
}

export const sampleStepInterval = 1600;
export const signInDelay = 1400;
export const permissionDelay = 1200;
export const saveDelay = 2200;
export const nothingCapturedText = "Nothing was captured — no steps recorded.";

const initialCapture = (): RecorderSnapshot => ({
  phase: "idle",
  stepCount: 0,
  pendingUploads: 0,
  target: null,
  steps: [],
});

export function createPreviewBackend({
  search,
  isMac,
  console: log = console,
  location = typeof window === "undefined" ? { hash: "" } : window.location,
  viewport = () => ({ width: window.innerWidth, height: window.innerHeight }),
  random = Math.random,
}: PreviewOptions): PreviewBackend {
  const query = new URLSearchParams(search);
  const onboarding = search.includes("onboard");
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const state = {
    capture: initialCapture(),
    permissions: { accessibility: !onboarding, screenRecording: !onboarding } as Permissions,
    account: (onboarding ? null : { ...sampleAccount }) as Profile | null,
    savedRegions: sampleSavedRegions(),
    guideDefaults: { isPublic: true, teamAccess: 20 } as GuideDefaults,
    showTrayIcon: true,
  };
  let stepTimer: ReturnType<typeof setInterval> | undefined;

  const emit = (name: string, payload: unknown) => {
    for (const handler of [...(listeners.get(name) ?? [])]) handler(payload);
  };
  const broadcast = () => emit("app:state", structuredClone(state.capture));

  const stopSteps = () => {
    clearInterval(stepTimer);
    stepTimer = undefined;
  };
  const startSteps = () => {
    stopSteps();
    stepTimer = setInterval(() => {
      const capture = state.capture;
      if (capture.phase !== "recording") return;
      const index = capture.steps.length;
      capture.steps.push({ index, description: sampleSteps[index % sampleSteps.length] });
      capture.stepCount = capture.steps.length;
      capture.pendingUploads = Math.floor(random() * 3);
      broadcast();
    }, sampleStepInterval);
  };

  const startCapture = (target: Record<string, unknown>) => {
    state.capture = { ...initialCapture(), phase: "recording", target };
    broadcast();
    startSteps();
  };
  const refuseWithoutSetup = () => {
    if (!state.account) throw `preview: ${errorCodes.notSignedIn}`;
    if (!state.permissions.accessibility || !state.permissions.screenRecording) {
      throw `preview: ${errorCodes.missingPermissions}`;
    }
  };
  const setPhase = (phase: RecorderSnapshot["phase"]) => {
    state.capture.phase = phase;
    broadcast();
  };

  const homeContext = (): HomeContext => ({
    account: state.account ? { ...state.account } : null,
    permissions: { ...state.permissions },
    displays: sampleDisplays(),
    savedRegions: structuredClone(state.savedRegions),
    hasLastRegion: true,
    selectedDisplay: 1,
    defaultIsPublic: state.guideDefaults.isPublic,
    defaultTeamAccess: state.guideDefaults.teamAccess,
    showTrayIcon: state.showTrayIcon,
    version: "3.0.0",
    platform: isMac ? "macos" : "windows",
  });

  const selectorContext = (): SelectorContext => {
    const { width, height } = viewport();
    return {
      display: { id: 1, name: "Built-in Display", rect: { x: 0, y: 0, w: width, h: height }, scale: 2, is_primary: true },
      windows: sampleWindows(),
      savedRegions: state.savedRegions.map((region) => ({ ...region, rect: { x: 140, y: 120, w: 420, h: 300 } })),
      lastRegion: null,
    };
  };

  const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
    snapshot: () => structuredClone(state.capture),
    home_context: homeContext,
    is_translocated: () => query.has("translocated"),
    begin_browser_sign_in: () => {
      emit("app:auth-pending", null);
      setTimeout(() => {
        state.account = { ...sampleAccount };
        emit("app:signed-in", { ...sampleAccount });
      }, signInDelay);
      return null;
    },
    sign_out: () => {
      state.account = null;
      return null;
    },
    current_workspace: () => (state.account ? { ...sampleWorkspace } : null),
    get_guide_defaults: () => ({ ...state.guideDefaults }),
    set_guide_defaults: ({ isPublic, teamAccess }) => {
      state.guideDefaults = { isPublic: Boolean(isPublic), teamAccess: Number(teamAccess) };
      return null;
    },
    set_tray_visible: ({ visible }) => {
      state.showTrayIcon = Boolean(visible);
      return null;
    },
    get_permissions: () => ({ ...state.permissions }),
    request_permission: ({ kind }) => {
      setTimeout(() => {
        if (kind === "accessibility" || kind === "screenRecording") state.permissions[kind] = true;
      }, permissionDelay);
      return null;
    },
    open_permission_settings: () => null,
    start_full_screen: () => {
      refuseWithoutSetup();
      startCapture({ kind: "display", displayId: 1 });
      return null;
    },
    start_saved_region: () => {
      refuseWithoutSetup();
      startCapture({ kind: "display", displayId: 1 });
      return null;
    },
    open_region_selector: () => {
      refuseWithoutSetup();
      location.hash = "#/selector";
      return null;
    },
    selector_context: selectorContext,
    selector_confirm: ({ choice }) => {
      const { rect, windowId, saveName } = (choice ?? {}) as { rect: Rect; windowId?: number | null; saveName?: string | null };
      const name = typeof saveName === "string" ? saveName.trim() : "";
      if (name !== "") {
        state.savedRegions = state.savedRegions.filter((region) => region.name !== name);
        state.savedRegions.push({ name, displayId: 1, rect: { ...rect } });
      }
      location.hash = "";
      startCapture(
        typeof windowId === "number" ? { kind: "window", windowId, rect: { ...rect } } : { kind: "region", displayId: 1, rect: { ...rect } },
      );
      return null;
    },
    selector_cancel: () => {
      location.hash = "";
      return null;
    },
    delete_saved_region: ({ name }) => {
      state.savedRegions = state.savedRegions.filter((region) => region.name !== name);
      return structuredClone(state.savedRegions);
    },
    pause_capture: () => {
      setPhase("paused");
      return null;
    },
    resume_capture: () => {
      setPhase("recording");
      return null;
    },
    request_save: () => {
      if (state.capture.steps.length === 0) {
        state.capture = { ...state.capture, phase: "idle", target: null };
        broadcast();
        emit("app:error", nothingCapturedText);
      } else {
        stopSteps();
        setPhase("pendingSave");
        emit("app:save-requested", null);
      }
      return null;
    },
    cancel_save: () => {
      setPhase("recording");
      startSteps();
      return null;
    },
    discard_capture: () => {
      stopSteps();
      state.capture = initialCapture();
      broadcast();
      return null;
    },
    save_guide: () => {
      setPhase("saving");
      return new Promise((resolve) =>
        setTimeout(() => {
          stopSteps();
          state.capture = initialCapture();
          broadcast();
          emit("app:guide-created", sampleGuideAddress);
          resolve(sampleGuideAddress);
        }, saveDelay),
      );
    },
    countdown_begin: ({ secs }) => Date.now() + (typeof secs === "number" ? secs : 3) * 1000,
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
    emit,
  };
}
