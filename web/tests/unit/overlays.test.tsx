// The countdown and border overlays on a fake clock.
import { act, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { backend, snapshotOf } from "./support/fake-backend";
import { advance, renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { CountdownPage } = await import("../../src/pages/overlays/CountdownPage");
const { BorderPage } = await import("../../src/pages/overlays/BorderPage");

const shown = () => document.querySelector('[data-field="remaining"]')?.textContent;

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  backend.reset();
});
afterEach(() => vi.useRealTimers());

describe("CountdownPage", () => {
  it("counts against the program's deadline, one timer per second, and stays at 0", async () => {
    backend.hold("countdown_begin");
    const timeouts = vi.spyOn(window, "setTimeout");
    renderPage(<CountdownPage hash="#/countdown?secs=3&radius=13" />);
    expect(shown()).toBe("3");
    backend.release("countdown_begin").resolve(Date.now() + 2500);
    await settled();
    expect(shown()).toBe("3");
    await advance(499);
    expect(shown()).toBe("3");
    await advance(1);
    expect(shown()).toBe("2");
    await advance(1000);
    expect(shown()).toBe("1");
    await advance(1000);
    expect(shown()).toBe("0");
    const scheduled = timeouts.mock.calls.length;
    await advance(5000);
    expect(timeouts.mock.calls.length).toBe(scheduled);
    expect(shown()).toBe("0");
  });

  it("counts against its own deadline when the call fails", async () => {
    backend.errors.countdown_begin = "no";
    renderPage(<CountdownPage hash="#/countdown?secs=2" />);
    await settled();
    expect(shown()).toBe("2");
    await advance(1000);
    expect(shown()).toBe("1");
  });

  it("shows 0 at once for a deadline already past, and drops an answer after it went", async () => {
    backend.answers.countdown_begin = Date.now() - 10;
    const { unmount } = renderPage(<CountdownPage hash="#/countdown" />);
    await settled();
    expect(shown()).toBe("0");
    expect(backend.argsOf("countdown_begin")).toEqual([{ secs: 3 }]);
    unmount();
  });
});

describe("BorderPage", () => {
  it("shows REC, the step count or Paused, and a still grey ring while paused", () => {
    renderPage(<BorderPage hash="#/border?pad=26&ring=1" />);
    const ring = () => document.querySelector('[data-part="ring"]')!;
    expect(screen.getByText("REC")).toBeInTheDocument();
    expect(ring()).toHaveClass("animate-border-rotate");
    for (const [snapshot, text] of [
      [snapshotOf("recording", ["a"]), "1 step"],
      [snapshotOf("pendingSave", ["a", "b"]), "2 steps"],
      [snapshotOf("paused", ["a", "b"]), "Paused"],
    ] as const) {
      act(() => backend.emit("app:state", snapshot));
      expect(document.querySelector('[data-field="status"]')).toHaveTextContent(text);
    }
    expect(ring()).toHaveClass("tk-ring-paused");
    expect(ring()).not.toHaveClass("animate-border-rotate");
    expect(backend.calls).toEqual([]);
  });

  it("places the ring and badge by pad, and draws no ring for ring=0", () => {
    renderPage(<BorderPage hash="#/border?pad=40&ring=0" />);
    expect(document.querySelector('[data-part="ring"]')).toBeNull();
    expect(document.querySelector<HTMLElement>('[data-part="badge"]')!.style).toMatchObject({ top: "50px", right: "50px" });
  });
});
