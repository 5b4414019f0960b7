// A scriptable stand-in for the page's connection to the program (src/bridge), for component tests:
// every call is recorded; an answer is a value, a function of the arguments, or a held promise that the
// test settles; an error is a rejection text; events are delivered to the listeners the pages set.
import { vi } from "vitest";

import type { Update } from "../../../src/bridge";
import type { HomeContext, RecorderSnapshot } from "../../../src/contract/records";

type Answer = unknown | ((args: Record<string, unknown>) => unknown);

export interface Held {
  resolve(value?: unknown): void;
  reject(text: string): void;
}

export interface FakeUpdate extends Update {
  downloadAndInstall: ReturnType<typeof vi.fn<() => Promise<void>>>;
}

export const backend = {
  hasBridge: true,
  calls: [] as Array<[string, Record<string, unknown>]>,
  answers: {} as Record<string, Answer>,
  errors: {} as Record<string, string>,
  held: new Map<string, Held[]>(),
  holding: new Set<string>(),
  listeners: new Map<string, Set<(payload: unknown) => void>>(),
  checkForUpdate: vi.fn<() => Promise<Update | null>>(),
  relaunch: vi.fn<() => Promise<void>>(),
  openExternal: vi.fn<(url: string) => Promise<void>>(),
  startWindowDrag: vi.fn<() => Promise<void>>(),

  /** The names of the program's commands invoked so far, in order. */
  commands(): string[] {
    return backend.calls.map(([name]) => name);
  },
  argsOf(name: string): Array<Record<string, unknown>> {
    return backend.calls.filter(([called]) => called === name).map(([, args]) => args);
  },
  /** Calls of this command wait until the test settles them through `release`. */
  hold(name: string) {
    backend.holding.add(name);
  },
  release(name: string): Held {
    const waiting = backend.held.get(name)?.shift();
    if (!waiting) throw new Error(`no held call of ${name}`);
    return waiting;
  },
  emit(name: string, payload?: unknown) {
    for (const handler of [...(backend.listeners.get(name) ?? [])]) handler(payload);
  },
  listenerCount(name: string): number {
    return backend.listeners.get(name)?.size ?? 0;
  },
  reset() {
    backend.hasBridge = true;
    backend.calls.length = 0;
    backend.answers = {};
    backend.errors = {};
    backend.held.clear();
    backend.holding.clear();
    backend.listeners.clear();
    backend.checkForUpdate.mockReset().mockResolvedValue(null);
    backend.relaunch.mockReset().mockResolvedValue(undefined);
    backend.openExternal.mockReset().mockResolvedValue(undefined);
    backend.startWindowDrag.mockReset().mockResolvedValue(undefined);
  },
};

export function fakeUpdate(version: string, install: () => Promise<void> = async () => {}): FakeUpdate {
  return { version, downloadAndInstall: vi.fn(install), close: vi.fn(async () => {}) } as FakeUpdate;
}

async function invokeCommand(name: string, args: Record<string, unknown> = {}): Promise<unknown> {
  backend.calls.push([name, structuredClone(args)]);
  if (backend.holding.has(name)) {
    return new Promise((resolve, reject) => {
      const list = backend.held.get(name) ?? [];
      list.push({ resolve, reject });
      backend.held.set(name, list);
    });
  }
  if (name in backend.errors) throw backend.errors[name];
  const answer = backend.answers[name];
  const value = typeof answer === "function" ? (answer as (a: Record<string, unknown>) => unknown)(args) : answer;
  return value === undefined ? null : structuredClone(value);
}

function listenEvent(name: string, handler: (payload: unknown) => void): () => void {
  const set = backend.listeners.get(name) ?? new Set();
  backend.listeners.set(name, set);
  const entry = (payload: unknown) => handler(payload);
  set.add(entry);
  return () => {
    set.delete(entry);
  };
}

/** What `vi.mock("…/src/bridge", …)` hands the pages instead of the real connection. */
export const bridgeModule = {
  invokeCommand,
  listenEvent,
  openExternal: (url: string) => backend.openExternal(url),
  checkForUpdate: () => backend.checkForUpdate(),
  relaunch: () => backend.relaunch(),
  startWindowDrag: () => backend.startWindowDrag(),
};

/** Lets every settled promise run its continuations (also under fake timers). */
export async function flush(): Promise<void> {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

export const signedIn = { uid: "u1", email: "kim@example.com", displayName: "Kim", photoUrl: null };

export function homeContext(overrides: Partial<HomeContext> = {}): HomeContext {
  return {
    account: signedIn,
    permissions: { accessibility: true, screenRecording: true },
    displays: [{ id: 1, name: "Virtual-1", rect: { x: 0, y: 0, w: 1920, h: 1080 }, scale: 1, is_primary: true }],
    savedRegions: [],
    hasLastRegion: false,
    selectedDisplay: null,
    defaultIsPublic: true,
    defaultTeamAccess: 20,
    showTrayIcon: true,
    version: "3.0.4",
    platform: "linux",
    ...overrides,
  };
}

export function snapshotOf(phase: RecorderSnapshot["phase"], descriptions: string[] = [], pendingUploads = 0): RecorderSnapshot {
  return {
    phase,
    stepCount: descriptions.length,
    pendingUploads,
    target: null,
    steps: descriptions.map((description, index) => ({ index, description })),
  };
}
