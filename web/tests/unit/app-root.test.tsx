import { act, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { RecorderSnapshot } from "../../src/contract/records";
import { backend, homeContext, snapshotOf } from "./support/fake-backend";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { AppRoot } = await import("../../src/AppRoot");
const { motionSettings } = await import("../../src/PageMotion");

const hostile = "<img src=x onerror=alert(1)>";

beforeEach(() => {
  backend.reset();
  backend.answers = {
    home_context: homeContext({ account: { uid: "u1", email: hostile, displayName: null, photoUrl: null } }),
    snapshot: {
      ...snapshotOf("recording", ['Click on "New project"', hostile]),
    } satisfies RecorderSnapshot,
    countdown_begin: Date.now() + 3000,
    selector_context: { display: null, windows: [], savedRegions: [], lastRegion: null },
  };
});

describe("AppRoot", () => {
  it("shows the main window's page for an empty hash, loading the home context and the capture state", async () => {
    const { container } = render(<AppRoot />);
    expect(await screen.findByText("Recording")).toBeInTheDocument();
    expect(container.querySelector('[data-page="main"]')).not.toBeNull();
    expect(backend.commands().sort()).toEqual(["home_context", "snapshot"]);
    expect(backend.listenerCount("app:state")).toBe(1);
    expect(screen.getByText("steps captured")).toBeInTheDocument();
  });

  it("renders text from outside literally", async () => {
    const { container } = render(<AppRoot />);
    expect(await screen.findByText(hostile)).toBeInTheDocument();
    expect(container.querySelector('img[src="x"]')).toBeNull();
    act(() => backend.emit("app:error", hostile));
    expect(screen.getAllByText(hostile)).toHaveLength(2);
    expect(container.querySelector('img[src="x"]')).toBeNull();
  });

  it("follows app:state", async () => {
    render(<AppRoot />);
    await screen.findByText("Recording");
    act(() => backend.emit("app:state", snapshotOf("paused", ["a"])));
    expect(screen.getByText("Paused")).toBeInTheDocument();
    expect(screen.getByText("step captured")).toBeInTheDocument();
  });

  it("swaps the page in place when the hash changes, and removes the old page's listeners", async () => {
    const { container } = render(<AppRoot />);
    await screen.findByText("Recording");
    act(() => {
      window.location.hash = "#/border?pad=40&ring=0";
      window.dispatchEvent(new HashChangeEvent("hashchange"));
    });
    const border = container.querySelector('[data-page="border"]')!;
    expect(border).toHaveAttribute("data-pad", "40");
    expect(border).toHaveAttribute("data-ring", "off");
    expect(backend.listenerCount("app:state")).toBe(1);
    expect(screen.getByText("REC")).toBeInTheDocument();

    act(() => {
      window.location.hash = "#/selector";
      window.dispatchEvent(new HashChangeEvent("hashchange"));
    });
    expect(container.querySelector('[data-page="selector"]')).not.toBeNull();
    expect(backend.listenerCount("app:state")).toBe(0);
    expect(backend.commands()).toContain("selector_context");
  });

  it("the border page invokes no command", async () => {
    window.location.hash = "#/border";
    const { container } = render(<AppRoot />);
    expect(container.querySelector('[data-page="border"]')).toHaveAttribute("data-pad", "26");
    expect(container.querySelector('[data-page="border"]')).toHaveAttribute("data-ring", "on");
    act(() => backend.emit("app:state", snapshotOf("paused", ["a", "b"])));
    expect(screen.getByText("Paused")).toBeInTheDocument();
    expect(backend.calls).toEqual([]);
  });

  it("the countdown page begins the program's countdown once, with secs raised to 1", async () => {
    window.location.hash = "#/countdown?secs=0&radius=13";
    const { container } = render(<AppRoot />);
    expect(container.querySelector('[data-page="countdown"]')).toHaveStyle({ borderRadius: "13px" });
    await act(async () => {});
    expect(backend.calls).toEqual([["countdown_begin", { secs: 1 }]]);
    expect(backend.listeners.size).toBe(0);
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
