// The core page module: calls a named command through the webview's message handler and keeps the
// callback table that events and channels are delivered to. Every other page module builds on it.
import { errorText } from "../../contract/errors";
import { installTarnwickGlobals } from "../globals";
import { bridgeHandler, type BridgeHost, type Callback } from "../host";

export interface Core {
  /** Resolves with the JSON answer; rejects with the error text (a string). */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  registerCallback(callback: Callback): number;
  unregisterCallback(id: number): void;
  /** A channel the program may send messages on; pass `id` to the command. */
  createChannel(onMessage?: (message: unknown) => void): Channel;
}

export interface Channel {
  id: number;
  close(): void;
}

export function createCore(host: BridgeHost): Core {
  const handler = bridgeHandler(host);
  if (!handler) throw new Error("The program's bridge is not available");
  const global = installTarnwickGlobals(host);

  const registerCallback = (callback: Callback): number => {
    const id = global.nextCallbackId++;
    global.callbacks.set(id, callback);
    return id;
  };
  const unregisterCallback = (id: number) => {
    global.callbacks.delete(id);
  };

  return {
    async invoke(cmd, args = {}) {
      try {
        return await handler.postMessage({ cmd, args });
      } catch (error) {
        // The webview rejects with an Error whose message is the command's error text; the pages get the
        // text itself, unchanged.
        throw errorText(error);
      }
    },
    registerCallback,
    unregisterCallback,
    createChannel(onMessage) {
      const id = registerCallback((message) => onMessage?.(message));
      return { id, close: () => unregisterCallback(id) };
    },
  };
}
