// What the page sees of the program's webview: the message handler that carries every call, and the
// shared object `window.__TARNWICK__` through which the program delivers events. PROTOCOL.md beside this
// file is the one description of the protocol.

export type WindowLabel = "main" | "selector" | "border" | "countdown";

/** One call from the page to the program. */
export interface BridgeMessage {
  cmd: string;
  args: Record<string, unknown>;
}

/** The webview's message handler: resolves with the JSON answer, rejects with an Error (the error text). */
export interface BridgeHandler {
  postMessage(message: BridgeMessage): Promise<unknown>;
}

/** What the program calls to deliver an event to a listener. */
export interface EventMessage {
  event: string;
  /** The handler id the page gave at listen time. */
  id: number;
  payload: unknown;
}

/** What the program may call to send a message on a channel the page passed to a command. */
export interface ChannelMessage {
  id: number;
  message: unknown;
}

export type Callback = (message: unknown) => void;

/**
 * `window.__TARNWICK__`. The program injects it with `windowLabel` before the page's scripts run; the page
 * merges its own members in and never replaces the object.
 */
export interface TarnwickGlobal {
  windowLabel?: WindowLabel;
  /** Called by the program for every event it delivers. */
  dispatchEvent?: (message: EventMessage) => void;
  /** Called by the program for every message on a channel. */
  dispatchChannel?: (message: ChannelMessage) => void;
  /** The page's handler table: callback id → callback (event listeners and channels share it). */
  callbacks?: Map<number, Callback>;
  nextCallbackId?: number;
  [key: string]: unknown;
}

/** The parts of `window` that the bridge reads, so that tests can hand in a stand-in. */
export interface BridgeHost {
  webkit?: { messageHandlers?: { tarnwick?: BridgeHandler } };
  __TARNWICK__?: TarnwickGlobal;
  navigator: { userAgent: string; platform: string };
  location: { search: string; hash: string };
  open(url: string, target: string): unknown;
  console?: Pick<Console, "warn" | "error">;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tarnwick?: BridgeHandler } };
    __TARNWICK__?: TarnwickGlobal;
  }
}

export function bridgeHandler(host: BridgeHost): BridgeHandler | undefined {
  return host.webkit?.messageHandlers?.tarnwick;
}
