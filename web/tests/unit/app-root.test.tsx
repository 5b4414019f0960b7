import { act, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { RecorderSnapshot } from "../../src/contract/records";

// The pages talk to the program through the page's one connection; here it is a stand-in whose answers
// the tests set, so that the pages can be given text from outside.
const bridge = vi.hoisted(() => {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  return {
    answers: {} as Record<string, unknown>,
    calls: [] as Array<[string, unknown]>,
    listeners,
    invokeCommand: async (name: string, args?: unknown) => {
      bridge.calls.push([name, args ?? {}]);
      if (name in bridge.answers) return bridge.answers[name];
      return null;
    },
    listenEvent: (name: string, handler: (payload: unknown) => void) => {
      if (!listeners.has(name)) listeners.set(name, new Set());
      listeners.get(name)!.add(handler);
      return () => listeners.get(name)!.delete(handler);
    },
    emit(name: string, payload: unknown) {
      for (const handler of listeners.get(name) ?? []) handler(payload);
    },
  };
});

vi.mock("../../src/bridge", () => ({
  invokeCommand: bridge.invokeCommand,
  listenEvent: bridge.listenEvent,
  openExternal: async () => {},
}));

const { AppRoot } = await import("../../src/AppRoot");
const { motionSettings } = await import("../../src/PageMotion");

const hostile = "<img src=x onerror=alert(1)>";

beforeEach(() => {
  bridge.calls.length = 0;
  bridge.listeners.clear();
  bridge.answers = {
    home_context: {
      account: { uid: "u1", email: hostile, displayName: null, photoUrl: null },
      version: "3.0.4",
    },
    snapshot: {
      phase: "recording",
      stepCount: 2,
      pendingUploads: 0,
      target: null,
      steps: [
        { index: 0, description: 'Click on "New project"' },
        { index: 1, description: hostile },
      ],
    } satisfies RecorderSnapshot,
    countdown_begin: Date.now() + 3000,
  };
});

describe("AppRoot", () => {
  it("shows the main window's page for an empty hash, loading the home context and the capture state", async () => {
    const { container } = render(<AppRoot />);
    expect(await screen.findByText("3.0.4")).toBeInTheDocument();
    expect(container.querySelector('[data-page="main"]')).not.toBeNull();
    expect(bridge.calls.map(([name]) => name).sort()).toEqual(["home_context", "snapshot"]);
    expect(bridge.listeners.get("app:state")?.size).toBe(1);
    expect(await screen.findByText("recording · 2 steps")).toBeInTheDocument();
  });

  it("renders text from outside literally", async () => {
    const { container } = render(<AppRoot />);
    expect(await screen.findAllByText(hostile)).toHaveLength(2);
    expect(container.querySelectorAll("img")).toHaveLength(1); // the logo only
    expect(container.querySelector('img[src="x"]')).toBeNull();
  });

  it("follows app:state", async () => {
    render(<AppRoot />);
    await screen.findByText("recording · 2 steps");
    act(() => bridge.emit("app:state", { phase: "paused", stepCount: 1, pendingUploads: 0, target: null, steps: [] }));
    expect(screen.getByText("paused · 1 step")).toBeInTheDocument();
  });

  it("swaps the page in place when the hash changes, and removes the old page's listeners", async () => {
    const { container } = render(<AppRoot />);
    await screen.findByText("3.0.4");
    act(() => {
      window.location.hash = "#/border?pad=40&ring=0";
      window.dispatchEvent(new HashChangeEvent("hashchange"));
    });
    const border = container.querySelector('[data-page="border"]')!;
    expect(border).toHaveAttribute("data-pad", "40");
    expect(border).toHaveAttribute("data-ring", "off");
    expect(bridge.listeners.get("app:state")?.size).toBe(1);
    expect(screen.getByText("0 steps")).toBeInTheDocument();

    act(() => {
      window.location.hash = "#/selector";
      window.dispatchEvent(new HashChangeEvent("hashchange"));
    });
    expect(container.querySelector('[data-page="selector"]')).not.toBeNull();
    expect(bridge.listeners.get("app:state")?.size).toBe(0);
    expect(bridge.calls.map(([name]) => name)).toContain("selector_context");
  });

  it("the border page invokes no command", async () => {
    window.location.hash = "#/border";
    const { container } = render(<AppRoot />);
    expect(container.querySelector('[data-page="border"]')).toHaveAttribute("data-pad", "26");
    expect(container.querySelector('[data-page="border"]')).toHaveAttribute("data-ring", "on");
    act(() => bridge.emit("app:state", { phase: "paused", stepCount: 4, pendingUploads: 0, target: null, steps: [] }));
    expect(screen.getByText("Paused")).toBeInTheDocument();
    expect(bridge.calls).toEqual([]);
  });

  it("the countdown page begins the program's countdown once, with secs raised to 1", async () => {
    window.location.hash = "#/countdown?secs=0&radius=13";
    const { container } = render(<AppRoot />);
    expect(container.querySelector('[data-page="countdown"]')).toHaveStyle({ borderRadius: "13px" });
    await act(async () => {});
    expect(bridge.calls).toEqual([["countdown_begin", { secs: 1 }]]);
    expect(bridge.listeners.size).toBe(0);
  });
});

describe("motionSettings", () => {
  it("forces reduced motion and instant transitions with noanim", () => {
    expect(motionSettings(true)).toEqual({ reducedMotion: "always", transition: { duration: 0 } });
  });
  it("follows the system otherwise", () => {
    expect(motionSettings(false)).toEqual({ reducedMotion: "user" });
  });
});
