// Installs the page's members of `window.__TARNWICK__`: the handler table and the two dispatch functions
// the program calls. Installed when the main script starts (so an event the program sends before any
// listener exists finds a function and is dropped), idempotent, and merged into the object the program
// injected.
import type { BridgeHost, Callback, ChannelMessage, EventMessage, TarnwickGlobal } from "./host";

type InstalledGlobal = TarnwickGlobal & Required<Pick<TarnwickGlobal, "callbacks" | "nextCallbackId">>;

export function installTarnwickGlobals(host: BridgeHost): InstalledGlobal {
  const global = (host.__TARNWICK__ ??= {});
  global.callbacks ??= new Map<number, Callback>();
  global.nextCallbackId ??= 1;
  const table = global.callbacks;
  const report = (what: string, error: unknown) => (host.console ?? console).error(what, error);
  global.dispatchEvent ??= (message: EventMessage) => {
    const callback = table.get(message?.id);
    if (!callback) return; // A listener removed while the event was on its way.
    try {
      callback(message);
    } catch (error) {
      report(`listener for ${message.event} failed`, error);
    }
  };
  global.dispatchChannel ??= (message: ChannelMessage) => {
    const callback = table.get(message?.id);
    if (!callback) return;
    try {
      callback(message.message);
    } catch (error) {
      report("channel handler failed", error);
    }
  };
  return global as InstalledGlobal;
}
