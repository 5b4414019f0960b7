import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { createPageApi, defaultModuleLoaders, type ModuleLoaders, type PageApi } from "../../src/bridge/api";
import { hasErrorCode } from "../../src/contract/errors";
import type { RecorderSnapshot } from "../../src/contract/records";
import { createPreviewBackend, type PreviewBackend } from "../../src/preview/PreviewBackend";
import { createFakeProgram, settle, type FakeProgram } from "./support/fake-program";

const idle: RecorderSnapshot = { phase: "idle", stepCount: 0, pendingUploads: 0, target: null, steps: [] };

function countingLoaders() {
  const counts: Record<keyof ModuleLoaders, number> = { core: 0, event: 0, opener: 0, updater: 0, process: 0 };
  const loaders = Object.fromEntries(
    Object.entries(defaultModuleLoaders).map(([name, load]) => [
      name,
      () => {
        counts[name as keyof ModuleLoaders]++;
        return load();
      },
    ]),
  ) as unknown as ModuleLoaders;
  return { counts, loaders };
}

// The first import of a module's code takes the test runner a while to transform; do it once up front so
// that `settle` (a few turns of the event loop) covers every later load. Loading per page is still
// counted per PageApi.
beforeAll(async () => {
  await Promise.all(Object.values(defaultModuleLoaders).map((load) => load()));
});

describe("with the program's bridge", () => {
  let program: FakeProgram;
  let api: PageApi;
  let createPreview: () => PreviewBackend;

  beforeEach(() => {
    program = createFakeProgram(vi);
    createPreview = vi.fn(() => createPreviewBackend({ search: "", isMac: false }));
    api = createPageApi({ host: program.host, createPreview });
  });

  it("never creates the preview back end", () => {
    expect(api.hasBridge).toBe(true);
    expect(createPreview).not.toHaveBeenCalled();
  });

  describe("invokeCommand", () => {
    it("sends the command's name with an empty object when it takes no arguments", async () => {
      program.answers.snapshot = idle;
      await expect(api.invokeCommand("snapshot")).resolves.toEqual(idle);
      expect(program.calls).toEqual([{ cmd: "snapshot", args: {} }]);
    });

    it("sends the arguments keyed by name, unchanged", async () => {
      program.answers.countdown_begin = 1_700_000_003_000;
      program.answers.selector_confirm = null;
      await expect(api.invokeCommand("countdown_begin", { secs: 3 })).resolves.toBe(1_700_000_003_000);
      await api.invokeCommand("selector_confirm", {
        choice: { rect: { x: 1, y: 2, w: 300, h: 200 }, windowId: null, saveName: "Demo" },
      });
      expect(program.calls).toEqual([
        { cmd: "countdown_begin", args: { secs: 3 } },
        { cmd: "selector_confirm", args: { choice: { rect: { x: 1, y: 2, w: 300, h: 200 }, windowId: null, saveName: "Demo" } } },
      ]);
    });

    it("answers null for a command that answers nothing", async () => {
      program.answers.pause_capture = null;
      await expect(api.invokeCommand("pause_capture")).resolves.toBeNull();
    });

    it("rejects with the program's error text, unchanged", async () => {
      program.errors.start_full_screen = "not_signed_in";
      program.errors.save_guide = "Request failed with status 500: <b>boom</b>";
      const failure = await api.invokeCommand("start_full_screen", { displayId: null }).catch((e: unknown) => e);
      expect(failure).toBe("not_signed_in");
      expect(hasErrorCode(failure, "not_signed_in")).toBe(true);
      await expect(api.invokeCommand("save_guide", { title: "t", isPublic: true, teamAccess: 20 })).rejects.toBe(
        "Request failed with status 500: <b>boom</b>",
      );
    });

    it("sends a name outside the contract on unchanged and rejects with the program's answer to it", async () => {
      program.errors.no_such_command = "Command no_such_command not found";
      await expect(api.invokeUnknownCommand("no_such_command", { displayId: 2 })).rejects.toBe(
        "Command no_such_command not found",
      );
      expect(program.calls).toEqual([{ cmd: "no_such_command", args: { displayId: 2 } }]);
    });
  });

  describe("listenEvent", () => {
    it("calls the handler with the payload alone", async () => {
      const handler = vi.fn();
      api.listenEvent("app:state", handler);
      await settle();
      expect(program.calls).toEqual([
        { cmd: "plugin:event|listen", args: { event: "app:state", target: { kind: "Any" }, handler: expect.any(Number) } },
      ]);
      const snapshot = { ...idle, phase: "recording" as const };
      program.deliver("app:state", snapshot);
      program.deliver("app:error", "not for this handler");
      expect(handler).toHaveBeenCalledTimes(1);
      expect(handler).toHaveBeenCalledWith(snapshot);
    });

    it("removes a listener after the event module has loaded and the registration finished", async () => {
      const handler = vi.fn();
      const remove = api.listenEvent("app:guide-created", handler);
      await settle();
      const [listener] = program.activeListeners();
      remove();
      await settle();
      expect(program.calls.at(-1)).toEqual({
        cmd: "plugin:event|unlisten",
        args: { event: "app:guide-created", eventId: listener.eventId },
      });
      expect(program.activeListeners()).toEqual([]);
      program.host.__TARNWICK__?.dispatchEvent?.({ event: "app:guide-created", id: listener.handler, payload: "x" });
      expect(handler).not.toHaveBeenCalled();
    });

    it("removes a listener removed before the event module has loaded, once its registration finishes", async () => {
      const handler = vi.fn();
      const remove = api.listenEvent("app:state", handler);
      expect(api.loadedModules()).not.toContain("event");
      remove();
      await settle();
      expect(program.commands()).toEqual(["plugin:event|listen", "plugin:event|unlisten"]);
      expect(program.activeListeners()).toEqual([]);
      program.deliver("app:state", idle);
      expect(handler).not.toHaveBeenCalled();
    });

    it("removes a listener removed while the program is still registering it", async () => {
      program.holdListens = true;
      const handler = vi.fn();
      const remove = api.listenEvent("app:error", handler);
      await settle();
      expect(api.loadedModules()).toContain("event");
      expect(program.commands()).toEqual(["plugin:event|listen"]);
      remove();
      await settle();
      expect(program.commands()).toEqual(["plugin:event|listen"]);
      program.releaseListens();
      await settle();
      expect(program.commands()).toEqual(["plugin:event|listen", "plugin:event|unlisten"]);
      expect(program.activeListeners()).toEqual([]);
      expect(handler).not.toHaveBeenCalled();
    });

    it("keeps other listeners of the same event when one is removed", async () => {
      const first = vi.fn();
      const second = vi.fn();
      const removeFirst = api.listenEvent("app:state", first);
      api.listenEvent("app:state", second);
      await settle();
      removeFirst();
      await settle();
      program.deliver("app:state", idle);
      expect(first).not.toHaveBeenCalled();
      expect(second).toHaveBeenCalledWith(idle);
    });

    it("does not report a failed registration, and its remover does nothing", async () => {
      program.failListens = "Command plugin:event|listen not allowed by ACL";
      const remove = api.listenEvent("app:state", vi.fn());
      await settle();
      expect(() => remove()).not.toThrow();
      await settle();
      expect(program.commands()).toEqual(["plugin:event|listen"]);
    });

    it("a remover called twice unlistens once", async () => {
      const remove = api.listenEvent("app:state", vi.fn());
      await settle();
      remove();
      remove();
      await settle();
      expect(program.commands().filter((c) => c === "plugin:event|unlisten")).toHaveLength(1);
    });
  });

  describe("framework page modules", () => {
    it("loads each module only on its first use, and each only once", async () => {
      const { counts, loaders } = countingLoaders();
      api = createPageApi({ host: program.host, createPreview, loaders });
      expect(api.loadedModules()).toEqual([]);
      expect(counts).toEqual({ core: 0, event: 0, opener: 0, updater: 0, process: 0 });

      program.answers.snapshot = idle;
      await Promise.all([api.invokeCommand("snapshot"), api.invokeCommand("snapshot")]);
      expect(api.loadedModules()).toEqual(["core"]);

      api.listenEvent("app:state", () => {});
      api.listenEvent("app:error", () => {});
      await settle();
      expect(api.loadedModules()).toEqual(["core", "event"]);

      await api.openExternal("https://tarnwick.example/guide/1");
      await api.openExternal("https://tarnwick.example/guide/2");
      expect(api.loadedModules()).toEqual(["core", "event", "opener"]);

      await api.checkForUpdate();
      expect(api.loadedModules()).toEqual(["core", "event", "opener", "updater"]);

      await api.relaunch();
      expect(api.loadedModules()).toEqual(["core", "event", "opener", "updater", "process"]);
      expect(counts).toEqual({ core: 1, event: 1, opener: 1, updater: 1, process: 1 });
    });

    it("a page that only listens loads the event module and the core it depends on", async () => {
      api.listenEvent("app:state", () => {});
      await settle();
      expect([...api.loadedModules()].sort()).toEqual(["core", "event"]);
    });

    it("a module that cannot be loaded fails the call like a failing command, and is tried again", async () => {
      let fail = true;
      const loaders: ModuleLoaders = {
        ...defaultModuleLoaders,
        opener: () => (fail ? Promise.reject(new Error("Failed to fetch module")) : defaultModuleLoaders.opener()),
      };
      api = createPageApi({ host: program.host, createPreview, loaders });
      await expect(api.openExternal("https://a.example")).rejects.toBe("Failed to fetch module");
      fail = false;
      await api.openExternal("https://a.example");
      expect(program.calls.at(-1)).toEqual({ cmd: "plugin:opener|open_url", args: { url: "https://a.example" } });
    });

    it("opens a link through the URL opener, not a browser tab", async () => {
      await api.openExternal("https://tarnwick.example/?utm_source=tarnwick-desktop-app");
      expect(program.calls).toEqual([
        { cmd: "plugin:opener|open_url", args: { url: "https://tarnwick.example/?utm_source=tarnwick-desktop-app" } },
      ]);
      expect(program.host.open).not.toHaveBeenCalled();
    });

    it("checks for an update and downloads and installs it with a progress channel", async () => {
      program.answers["plugin:updater|check"] = null;
      await expect(api.checkForUpdate()).resolves.toBeNull();

      program.answers["plugin:updater|check"] = { rid: 7, version: "3.1.0", currentVersion: "3.0.4" };
      const update = await api.checkForUpdate();
      expect(update?.version).toBe("3.1.0");
      const progress = vi.fn();
      let channelWhileInstalling: number | undefined;
      const original = program.host.webkit!.messageHandlers!.tarnwick!.postMessage;
      program.host.webkit!.messageHandlers!.tarnwick!.postMessage = async (message) => {
        if (message.cmd === "plugin:updater|download_and_install") {
          channelWhileInstalling = message.args.onEvent as number;
          program.host.__TARNWICK__?.dispatchChannel?.({ id: channelWhileInstalling, message: { event: "Started" } });
        }
        return original(message);
      };
      await update!.downloadAndInstall(progress);
      expect(program.calls.at(-1)).toEqual({
        cmd: "plugin:updater|download_and_install",
        args: { onEvent: channelWhileInstalling, rid: 7 },
      });
      expect(progress).toHaveBeenCalledWith({ event: "Started" });
      expect(program.host.__TARNWICK__?.callbacks?.has(channelWhileInstalling!)).toBe(false);
    });

    it("relaunches the program through the process module", async () => {
      await api.relaunch();
      expect(program.calls).toEqual([{ cmd: "plugin:process|restart", args: {} }]);
    });
  });

  describe("window.__TARNWICK__", () => {
    it("is merged into, never replaced", async () => {
      const injected = program.host.__TARNWICK__;
      await api.invokeUnknownCommand("plugin:app|version");
      expect(program.host.__TARNWICK__).toBe(injected);
      expect(program.host.__TARNWICK__?.windowLabel).toBe("main");
      expect(typeof program.host.__TARNWICK__?.dispatchEvent).toBe("function");
    });

    it("drops an event for a handler it does not know", () => {
      expect(() => program.host.__TARNWICK__?.dispatchEvent?.({ event: "app:state", id: 9999, payload: idle })).not.toThrow();
    });

    it("keeps delivering when one handler throws", async () => {
      const second = vi.fn();
      api.listenEvent("app:state", () => {
        throw new Error("page bug");
      });
      api.listenEvent("app:state", second);
      await settle();
      program.deliver("app:state", idle);
      expect(second).toHaveBeenCalledWith(idle);
      expect(program.host.console?.error).toHaveBeenCalled();
    });
  });
});

describe("without the bridge (the preview in a browser)", () => {
  it("hands commands and listeners to the page's one preview back end and loads no module", async () => {
    const program = createFakeProgram(vi, { withBridge: false });
    const preview = createPreviewBackend({ search: "", isMac: false });
    const createPreview = vi.fn(() => preview);
    const { counts, loaders } = countingLoaders();
    const api = createPageApi({ host: program.host, createPreview, loaders });
    expect(api.hasBridge).toBe(false);
    expect(createPreview).toHaveBeenCalledTimes(1);

    await expect(api.invokeCommand("snapshot")).resolves.toEqual(idle);
    const context = await api.invokeCommand("home_context");
    expect(context.platform).toBe("windows");

    const handler = vi.fn();
    const remove = api.listenEvent("app:error", handler);
    preview.emit("app:error", "Nothing was captured — no steps recorded.");
    expect(handler).toHaveBeenCalledWith("Nothing was captured — no steps recorded.");
    remove();
    preview.emit("app:error", "again");
    expect(handler).toHaveBeenCalledTimes(1);

    await api.openExternal("https://tarnwick.example/contact");
    expect(program.host.open).toHaveBeenCalledWith("https://tarnwick.example/contact", "_blank");
    await expect(api.checkForUpdate()).rejects.toBe("Updates only work in the packaged app.");
    await expect(api.relaunch()).rejects.toBe("Updates only work in the packaged app.");

    expect(api.loadedModules()).toEqual([]);
    expect(counts).toEqual({ core: 0, event: 0, opener: 0, updater: 0, process: 0 });
    expect(program.host.__TARNWICK__).toBeUndefined();
  });

  it("warns about a command it has no answer for and answers nothing", async () => {
    const warn = vi.fn();
    const preview = createPreviewBackend({ search: "", isMac: true, console: { warn } });
    await expect(preview.invoke("no_such_command", { a: 1 })).resolves.toBeNull();
    expect(warn).toHaveBeenCalledWith(expect.any(String), "no_such_command", { a: 1 });
  });

  it("starts signed out and without permissions with 'onboard' in the query string", async () => {
    const preview = createPreviewBackend({ search: "?onboard", isMac: true });
    const context = (await preview.invoke("home_context", {})) as { account: unknown; permissions: unknown; platform: string };
    expect(context.account).toBeNull();
    expect(context.permissions).toEqual({ accessibility: false, screenRecording: false });
    expect(context.platform).toBe("macos");
  });
});
