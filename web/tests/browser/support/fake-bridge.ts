// A scripted stand-in for the program's webview bridge, injected before the page's scripts run
// (addInitScript), exactly as the program injects window.__TARNWICK__ and exposes
// window.webkit.messageHandlers.tarnwick. It records every message on window.__fakeBridge.calls,
// answers from a table, and delivers events through window.__TARNWICK__.dispatchEvent.
import type { Page } from "playwright-core";

// For the page's window.__TARNWICK__ as the page declares it.
import type {} from "../../../src/bridge/host";

export interface FakeBridgeConfig {
  windowLabel: "main" | "selector" | "border" | "countdown";
  answers?: Record<string, unknown>;
  errors?: Record<string, string>;
  /** Calls of these commands wait for release(). */
  hold?: string[];
}

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    __fakeBridge: {
      calls: RecordedCall[];
      emit(event: string, payload: unknown): number;
      /** How many of the page's listeners listen to the event. */
      listenerCount(event: string): number;
      /** Changes an answer or an error while the page runs (null removes the error). */
      answer(cmd: string, value: unknown): void;
      fail(cmd: string, text: string | null): void;
      /** Answers the oldest held call of the command. */
      release(cmd: string, value: unknown): void;
    };
  }
}

function installFakeBridge(config: FakeBridgeConfig) {
  const calls: RecordedCall[] = [];
  const listeners = new Map<number, { event: string; handler: number }>();
  let nextEventId = 1;
  const answers = config.answers ?? {};
  const errors = config.errors ?? {};
  const holding = new Set(config.hold ?? []);
  const held = new Map<string, Array<(value: unknown) => void>>();
  const copy = <T>(value: T): T => (value === undefined ? value : JSON.parse(JSON.stringify(value)));

  window.__TARNWICK__ = Object.assign(window.__TARNWICK__ ?? {}, { windowLabel: config.windowLabel, injected: true });
  window.__fakeBridge = {
    calls,
    emit(event, payload) {
      let delivered = 0;
      for (const listener of listeners.values()) {
        if (listener.event !== event) continue;
        window.__TARNWICK__?.dispatchEvent?.({ event, id: listener.handler, payload: copy(payload) });
        delivered++;
      }
      return delivered;
    },
    listenerCount(event) {
      return [...listeners.values()].filter((listener) => listener.event === event).length;
    },
    answer(cmd, value) {
      answers[cmd] = value;
    },
    release(cmd, value) {
      held.get(cmd)?.shift()?.(copy(value));
    },
    fail(cmd, text) {
      if (text === null) delete errors[cmd];
      else errors[cmd] = text;
    },
  };
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      tarnwick: {
        postMessage(message: RecordedCall): Promise<unknown> {
          const { cmd, args } = copy(message);
          calls.push({ cmd, args });
          if (holding.has(cmd)) {
            return new Promise((resolve) => held.set(cmd, [...(held.get(cmd) ?? []), resolve]));
          }
          return new Promise((resolve, reject) => {
            setTimeout(() => {
              if (cmd === "plugin:event|listen") {
                const eventId = nextEventId++;
                listeners.set(eventId, { event: args.event as string, handler: args.handler as number });
                resolve(eventId);
              } else if (cmd === "plugin:event|unlisten") {
                listeners.delete(args.eventId as number);
                resolve(null);
              } else if (cmd in errors) {
                reject(new Error(errors[cmd]));
              } else if (cmd in answers) {
                resolve(copy(answers[cmd]));
              } else if (cmd.startsWith("plugin:")) {
                resolve(null);
              } else {
                reject(new Error(`Command ${cmd} not found`));
              }
            }, 0);
          });
        },
      },
    },
  };
}

export async function injectFakeBridge(page: Page, config: FakeBridgeConfig): Promise<void> {
  await page.addInitScript(installFakeBridge, config);
}

export function bridgeCalls(page: Page): Promise<RecordedCall[]> {
  return page.evaluate(() => window.__fakeBridge.calls);
}

/** The names of the calls so far, framework calls of the event module left out. */
export async function commandNames(page: Page): Promise<string[]> {
  return (await bridgeCalls(page)).map((call) => call.cmd).filter((cmd) => !cmd.startsWith("plugin:event|"));
}

/** Waits, however long the page takes to start, until it listens to the event. */
export async function listening(page: Page, event: string): Promise<void> {
  await page.waitForFunction((name) => window.__fakeBridge.listenerCount(name) > 0, event, { timeout: 0 });
}

export function emitEvent(page: Page, event: string, payload: unknown): Promise<number> {
  return page.evaluate(([name, value]) => window.__fakeBridge.emit(name as string, value), [event, payload] as const);
}
