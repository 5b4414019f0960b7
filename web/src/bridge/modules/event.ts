// The event page module: subscribes to a named event for events sent to any window, and ends the
// subscription again.
import type { EventMessage } from "../host";
import type { Core } from "./core";

export type Unlisten = () => Promise<void>;

export interface EventModule {
  /** Resolves, once the program has registered the listener, with the operation that removes it. */
  listen(event: string, handler: (message: EventMessage) => void): Promise<Unlisten>;
}

export function createEventModule(core: Core): EventModule {
  return {
    async listen(event, handler) {
      const handlerId = core.registerCallback((message) => handler(message as EventMessage));
      let eventId: unknown;
      try {
        eventId = await core.invoke("plugin:event|listen", {
          event,
          target: { kind: "Any" },
          handler: handlerId,
        });
      } catch (error) {
        core.unregisterCallback(handlerId);
        throw error;
      }
      return async () => {
        core.unregisterCallback(handlerId);
        await core.invoke("plugin:event|unlisten", { event, eventId });
      };
    },
  };
}
