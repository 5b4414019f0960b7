// The recording view: counts, the newest step first, the buttons by phase, following the newest step.
import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { backend, snapshotOf } from "./support/fake-backend";
import { renderPage } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { RecordingView } = await import("../../src/pages/recording/RecordingView");

beforeEach(() => backend.reset());

describe("RecordingView", () => {
  it("with no steps: the plural line, the empty text, Save disabled, Pause and Discard usable", () => {
    renderPage(<RecordingView snapshot={snapshotOf("recording")} />);
    expect(screen.getByText("0")).toBeInTheDocument();
    expect(screen.getByText("steps captured")).toBeInTheDocument();
    expect(screen.getByText(/Start walking through your workflow/)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Save capture" })).toBeDisabled();
    fireEvent.click(screen.getByRole("button", { name: "Pause" }));
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    expect(backend.commands()).toEqual(["pause_capture", "discard_capture"]);
  });

  it("lists the steps newest first and numbers them from 1; paused offers Resume", () => {
    const { rerender } = renderPage(<RecordingView snapshot={snapshotOf("recording", ["first"])} />);
    expect(screen.getByText("step captured")).toBeInTheDocument();
    rerender(<RecordingView snapshot={snapshotOf("paused", ["first", "second", "third"])} />);
    const rows = [...document.querySelectorAll('[data-part="steps"] li')].map((li) => li.textContent);
    expect(rows).toEqual(["3third", "2second", "1first"]);
    expect(screen.getByText("Paused")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    fireEvent.click(screen.getByRole("button", { name: "Save capture" }));
    expect(backend.commands()).toEqual(["resume_capture", "request_save"]);
  });

  it("goes back to the newest step only while the list is near its top", () => {
    const names = (n: number) => Array.from({ length: n }, (_, i) => `step ${i}`);
    const { rerender } = renderPage(<RecordingView snapshot={snapshotOf("recording", names(20))} />);
    const list = document.querySelector<HTMLElement>('[data-part="steps"]')!;
    list.scrollTop = 30;
    fireEvent.scroll(list);
    rerender(<RecordingView snapshot={snapshotOf("recording", names(21))} />);
    expect(list.scrollTop).toBe(30);
    list.scrollTop = 10;
    fireEvent.scroll(list);
    rerender(<RecordingView snapshot={snapshotOf("recording", names(22))} />);
    expect(list.scrollTop).toBe(0);
  });
});
