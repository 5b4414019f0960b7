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
  // A callback removed while its message was on its way is not found and the message is dropped; one
  // that throws is reported and does not stop the delivery of others.
  const deliver = (id: unknown, value: unknown, what: () => string) => {
    const callback = table.get(id as number);
    if (!callback) return;
    try {
      callback(value);
    } catch (error) {
      (host.console ?? console).error(what(), error);
    }
  };
  global.dispatchEvent ??= (message: EventMessage) =>
    deliver(message?.id, message, () => `listener for ${message.event} failed`);
  global.dispatchChannel ??= (message: ChannelMessage) =>
    deliver(message?.id, message?.message, () => "channel handler failed");
  return global as InstalledGlobal;
}
