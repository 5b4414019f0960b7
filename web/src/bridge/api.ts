// The three calls through which a page reaches the program — `invokeCommand`, `listenEvent`,
// `openExternal` — plus the update check and the relaunch. With the program's bridge they go through the
// framework page modules, each loaded on its first use; without it (an ordinary browser) they go to the
// preview back end and no module is ever loaded.
import type { CommandArgs, CommandName, CommandResult } from "../contract/commands";
import { errorText } from "../contract/errors";
import type { EventName, EventPayload } from "../contract/events";
import type { PreviewBackend } from "../preview/PreviewBackend";
import { installTarnwickGlobals } from "./globals";
import { bridgeHandler, type BridgeHost } from "./host";
import type { Core } from "./modules/core";
import type { EventModule } from "./modules/event";
import type { OpenerModule } from "./modules/opener";
import type { ProcessModule } from "./modules/process";
import type { Update, UpdaterModule } from "./modules/updater";

export type ModuleName = "core" | "event" | "opener" | "updater" | "process";

/** How each page module's code is fetched; the defaults are separate chunks of the build. */
export interface ModuleLoaders {
  core: () => Promise<typeof import("./modules/core")>;
  event: () => Promise<typeof import("./modules/event")>;
  opener: () => Promise<typeof import("./modules/opener")>;
  updater: () => Promise<typeof import("./modules/updater")>;
  process: () => Promise<typeof import("./modules/process")>;
}

export const defaultModuleLoaders: ModuleLoaders = {
  core: () => import("./modules/core"),
  event: () => import("./modules/event"),
  opener: () => import("./modules/opener"),
  updater: () => import("./modules/updater"),
  process: () => import("./modules/process"),
};

/** Arguments are optional for commands that take none. */
type ArgsParameter<K extends CommandName> =
  CommandArgs<K> extends Record<string, never> ? [args?: CommandArgs<K>] : [args: CommandArgs<K>];

export interface PageApi {
  readonly hasBridge: boolean;
  /** Resolves with the command's JSON answer; rejects with the program's error text. */
  invokeCommand<K extends CommandName>(name: K, ...args: ArgsParameter<K>): Promise<CommandResult<K>>;
  /** For a name outside the program's command table (the program refuses it, the preview warns). */
  invokeUnknownCommand(name: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Registers at once; the returned function removes the handler, even before registration finished. */
  listenEvent<K extends EventName>(name: K, handler: (payload: EventPayload<K>) => void): () => void;
  openExternal(url: string): Promise<void>;
  /** Loads the updater module and asks for an update; rejects outside the application. */
  checkForUpdate(): Promise<Update | null>;
  /** Loads the process module and restarts the program; rejects outside the application. */
  relaunch(): Promise<void>;
  /** Lets the program move the window with the pointer (the webview ignores drag regions). */
  startWindowDrag(): Promise<void>;
  /** The page modules loaded so far, in the order they finished loading. */
  loadedModules(): ModuleName[];
}

export interface PageApiOptions {
  host: BridgeHost;
  /** Creates the page's one preview back end; called only when there is no bridge. */
  createPreview: () => PreviewBackend;
  loaders?: ModuleLoaders;
}

export const outsideApplicationText = "Updates only work in the packaged app.";

export function createPageApi({ host, createPreview, loaders = defaultModuleLoaders }: PageApiOptions): PageApi {
  const hasBridge = bridgeHandler(host) !== undefined;
  const preview = hasBridge ? null : createPreview();
  if (hasBridge) installTarnwickGlobals(host);

  const loaded: ModuleName[] = [];
  const markLoaded = <T>(name: ModuleName, value: T): T => {
    if (!loaded.includes(name)) loaded.push(name);
    return value;
  };

  // Each module is loaded once and kept for the page's life; a failed load is tried again next time.
  const cache = new Map<ModuleName, Promise<unknown>>();
  function once<T>(name: ModuleName, load: () => Promise<T>): Promise<T> {
    let promise = cache.get(name) as Promise<T> | undefined;
    if (!promise) {
      promise = load().then((value) => markLoaded(name, value));
      promise.catch(() => cache.delete(name));
      cache.set(name, promise);
    }
    return promise;
  }

  const core = () => once<Core>("core", async () => (await loaders.core()).createCore(host));
  const withCore = <T>(name: ModuleName, load: () => Promise<(core: Core) => T>) =>
    once<T>(name, async () => {
      const [coreModule, create] = await Promise.all([core(), load()]);
      return create(coreModule);
    });
  const eventModule = () =>
    withCore<EventModule>("event", async () => (await loaders.event()).createEventModule);
  const openerModule = () =>
    withCore<OpenerModule>("opener", async () => (await loaders.opener()).createOpenerModule);
  const updaterModule = () =>
    withCore<UpdaterModule>("updater", async () => (await loaders.updater()).createUpdaterModule);
  const processModule = () =>
    withCore<ProcessModule>("process", async () => (await loaders.process()).createProcessModule);

  // Module loading errors reject like a failing command: with a text.
  const rejectWithText = (error: unknown) => Promise.reject(errorText(error));

  async function invoke(name: string, args: Record<string, unknown> = {}): Promise<unknown> {
    if (preview) return preview.invoke(name, args);
    const coreModule = await core().catch(rejectWithText);
    return coreModule.invoke(name, args);
  }

  return {
    hasBridge,
    invokeCommand(name, ...args) {
      return invoke(name, (args[0] ?? {}) as Record<string, unknown>) as Promise<never>;
    },
    invokeUnknownCommand: invoke,
    listenEvent(name, handler) {
      if (preview) return preview.listen(name, handler as (payload: unknown) => void);
      let cancelled = false;
      let remover: (() => Promise<void>) | null = null;
      eventModule()
        .then((events) =>
          events.listen(name, (message) => {
            if (!cancelled) handler(message.payload as EventPayload<typeof name>);
          }),
        )
        .then((unlisten) => {
          if (cancelled) unlisten().catch(() => {});
          else remover = unlisten;
        })
        // A failed registration is not reported; its remover then does nothing.
        .catch(() => {});
      return () => {
        cancelled = true;
        const remove = remover;
        remover = null;
        remove?.().catch(() => {});
      };
    },
    async openExternal(url) {
      if (preview) {
        host.open(url, "_blank");
        return;
      }
      const opener = await openerModule().catch(rejectWithText);
      await opener.openUrl(url);
    },
    async checkForUpdate() {
      if (preview) throw outsideApplicationText;
      const updater = await updaterModule().catch(rejectWithText);
      return updater.check();
    },
    async relaunch() {
      if (preview) throw outsideApplicationText;
      const process = await processModule().catch(rejectWithText);
      await process.relaunch();
    },
    async startWindowDrag() {
      if (preview) return;
      const coreModule = await core().catch(rejectWithText);
      await coreModule.invoke("plugin:window|start_dragging", {});
    },
    loadedModules: () => [...loaded],
  };
}
