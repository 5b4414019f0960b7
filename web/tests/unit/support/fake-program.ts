// A scripted stand-in for the program on the other side of the bridge: records every message, answers
// commands from a table, and delivers events the way the program does, through
// window.__TARNWICK__.dispatchEvent with the handler id given at listen time.
import type { Mock } from "vitest";

import type { BridgeHost, BridgeMessage } from "../../../src/bridge/host";

interface Deferred {
  resolve: () => void;
}

export interface FakeProgram {
  host: BridgeHost & { open: Mock<(url: string, target: string) => unknown> };
  calls: BridgeMessage[];
  answers: Record<string, unknown>;
  errors: Record<string, string>;
  /** While set, "plugin:event|listen" waits for releaseListens(). */
  holdListens: boolean;
  releaseListens(): void;
  /** Fails the next registrations with this text. */
  failListens: string | null;
  deliver(event: string, payload: unknown): void;
  activeListeners(): Array<{ event: string; handler: number; eventId: number }>;
  commands(): string[];
}

export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setTimeout(resolve, 0));
}

export function createFakeProgram(
  vi: typeof import("vitest").vi,
  { withBridge = true, windowLabel = "main" as const } = {},
): FakeProgram {
  const calls: BridgeMessage[] = [];
  const listeners = new Map<number, { event: string; handler: number }>();
  const held: Deferred[] = [];
  let nextEventId = 100;

  const program: FakeProgram = {
    host: undefined as never,
    calls,
    answers: {},
    errors: {},
    holdListens: false,
    failListens: null,
    releaseListens() {
      for (const deferred of held.splice(0)) deferred.resolve();
    },
    deliver(event, payload) {
      for (const listener of [...listeners.values()]) {
        if (listener.event === event) {
          program.host.__TARNWICK__?.dispatchEvent?.({ event, id: listener.handler, payload });
        }
      }
    },
    activeListeners: () => [...listeners.entries()].map(([eventId, l]) => ({ ...l, eventId })),
    commands: () => calls.map((call) => call.cmd),
  };

  const postMessage = async (message: BridgeMessage): Promise<unknown> => {
    calls.push(structuredClone(message));
    const { cmd, args } = message;
    if (cmd === "plugin:event|listen") {
      if (program.holdListens) await new Promise<void>((resolve) => held.push({ resolve }));
      if (program.failListens) throw new Error(program.failListens);
      const eventId = nextEventId++;
      listeners.set(eventId, { event: args.event as string, handler: args.handler as number });
      return eventId;
    }
    if (cmd === "plugin:event|unlisten") {
      listeners.delete(args.eventId as number);
      return null;
    }
    if (cmd in program.errors) throw new Error(program.errors[cmd]);
    if (cmd in program.answers) return structuredClone(program.answers[cmd]);
    if (cmd.startsWith("plugin:")) return null;
    throw new Error(`Command ${cmd} not found`);
  };

  program.host = {
    webkit: withBridge ? { messageHandlers: { tarnwick: { postMessage } } } : undefined,
    __TARNWICK__: withBridge ? { windowLabel } : undefined,
    navigator: { userAgent: "Mozilla/5.0 (X11; Linux x86_64)", platform: "Linux x86_64" },
    location: { search: "", hash: "" },
    open: vi.fn<(url: string, target: string) => unknown>(),
    console: { warn: vi.fn(), error: vi.fn() },
  };
  return program;
}
