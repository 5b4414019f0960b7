// The region selector page: the last region at start, gestures, quick buttons, keys, and the confirm
// that goes to the program once.
import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { SelectorContext } from "../../src/contract/records";
import { backend } from "./support/fake-backend";
import { renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { SelectorPage } = await import("../../src/pages/selector/SelectorPage");

const hostileTitle = "<b>Inbox</b>";
const context = (overrides: Partial<SelectorContext> = {}): SelectorContext => ({
  display: { id: 1, name: "Virtual-1", rect: { x: 0, y: 0, w: 1024, h: 768 }, scale: 1, is_primary: true },
  windows: [
    { id: 11, title: hostileTitle, app_name: "", rect: { x: 80, y: 60, w: 400, h: 300 } },
    { id: 12, title: "Sheet", app_name: "Sheets", rect: { x: 300, y: 200, w: 400, h: 300 } },
  ],
  savedRegions: Array.from({ length: 6 }, (_, i) => ({ name: `Area ${i}`, displayId: 1, rect: { x: 10 * i, y: 10, w: 200, h: 150 } })),
  lastRegion: null,
  ...overrides,
});

const page = () => document.querySelector<HTMLElement>('[data-page="selector"]')!;
const selection = () => {
  const box = document.querySelector<HTMLElement>('[data-part="selection"]');
  return box ? [box.style.left, box.style.top, box.style.width, box.style.height].map((v) => parseFloat(v)) : null;
};
function drag(from: [number, number], to: [number, number], target: Element = page()) {
  fireEvent.pointerDown(target, { button: 0, clientX: from[0], clientY: from[1] });
  fireEvent.pointerMove(window, { clientX: to[0], clientY: to[1] });
  fireEvent.pointerUp(window, { clientX: to[0], clientY: to[1] });
}
const enter = () => fireEvent.keyDown(window, { key: "Enter" });

async function mount(answer: SelectorContext = context()) {
  backend.answers.selector_context = answer;
  renderPage(<SelectorPage hash="#/selector" />);
  await settled();
}

beforeEach(() => backend.reset());

describe("SelectorPage", () => {
  it("without a last region: dim, instructions and the first four saved areas", async () => {
    await mount();
    expect(document.querySelector('[data-part="dim"]')).not.toBeNull();
    expect(screen.getByText("Drag to select an area")).toBeInTheDocument();
    expect(screen.getAllByRole("button", { name: /^Area / }).map((b) => b.textContent)).toEqual(["Area 0", "Area 1", "Area 2", "Area 3"]);
    fireEvent.click(screen.getByRole("button", { name: "Area 2" }));
    expect(selection()).toEqual([20, 10, 200, 150]);
    expect(screen.queryByText("Drag to select an area")).toBeNull();
  });

  it("opens on the last region with the panel, and confirms it with Enter once", async () => {
    await mount(context({ lastRegion: { name: "__last", displayId: 1, rect: { x: 100, y: 100, w: 300, h: 200 } } }));
    expect(selection()).toEqual([100, 100, 300, 200]);
    expect(screen.getByRole("button", { name: "Start recording" })).toBeInTheDocument();
    backend.hold("selector_confirm");
    enter();
    enter();
    fireEvent.click(screen.getByRole("button", { name: "Start recording" }));
    expect(backend.argsOf("selector_confirm")).toEqual([
      { choice: { rect: { x: 100, y: 100, w: 300, h: 200 }, windowId: null, saveName: null } },
    ]);
    // Refused by the program: the page stays and can confirm again.
    backend.release("selector_confirm").reject("Selection is too small");
    await settled();
    enter();
    expect(backend.argsOf("selector_confirm")).toHaveLength(2);
  });

  it("highlights the window under the pointer by its application, else its title, as text", async () => {
    await mount();
    fireEvent.pointerMove(window, { clientX: 100, clientY: 100 });
    expect(document.querySelector('[data-part="window-highlight"]')).toHaveTextContent(hostileTitle);
    expect(document.querySelector("b")).toBeNull();
    fireEvent.pointerMove(window, { clientX: 650, clientY: 450 });
    expect(document.querySelector('[data-part="window-highlight"]')).toHaveTextContent("Sheets");
  });

  it("a click takes the window's frame; moving keeps the window, a handle drops it", async () => {
    await mount();
    drag([350, 250], [353, 252]);
    expect(selection()).toEqual([80, 60, 400, 300]);
    expect(page()).toHaveAttribute("data-chosen-window", "11");
    drag([200, 200], [230, 210]);
    expect(selection()).toEqual([110, 70, 400, 300]);
    expect(page()).toHaveAttribute("data-chosen-window", "11");
    drag([510, 200], [480, 200], document.querySelector('[data-handle="e"]')!);
    expect(selection()).toEqual([110, 70, 370, 300]);
    expect(page()).not.toHaveAttribute("data-chosen-window");
  });

  it("a selection shrunk under 40 stays with its size but cannot be confirmed", async () => {
    await mount();
    drag([600, 500], [700, 600]);
    expect(document.querySelector('[data-part="size"]')).toHaveTextContent("100 × 100");
    drag([700, 600], [630, 530], document.querySelector('[data-handle="se"]')!);
    expect(document.querySelector('[data-part="size"]')).toHaveTextContent("30 × 30");
    expect(document.querySelector('[data-part="confirm-panel"]')).toBeNull();
    enter();
    expect(backend.commands()).not.toContain("selector_confirm");
  });

  it("a name saves the area; Enter in the name field confirms once; Escape cancels", async () => {
    await mount();
    drag([600, 400], [800, 550]);
    const name = screen.getByLabelText("Area name");
    fireEvent.change(name, { target: { value: "   " } });
    expect(screen.getByRole("button", { name: "Start recording" })).toBeInTheDocument();
    fireEvent.change(name, { target: { value: "  Reports  " } });
    expect(screen.getByRole("button", { name: "Save & start recording" })).toBeInTheDocument();
    fireEvent.keyDown(name, { key: "Enter" });
    fireEvent.keyDown(name, { key: "Enter", repeat: true });
    await settled();
    expect(backend.argsOf("selector_confirm")).toEqual([
      { choice: { rect: { x: 600, y: 400, w: 200, h: 150 }, windowId: null, saveName: "Reports" } },
    ]);
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(backend.argsOf("selector_cancel")).toHaveLength(2);
  });

  it("works without a context: drawing still confirms, a click selects nothing", async () => {
    backend.errors.selector_context = "Selector is not open";
    renderPage(<SelectorPage hash="#/selector" />);
    await settled();
    drag([100, 100], [102, 102]);
    expect(selection()).toBeNull();
    drag([100, 100], [200, 200]);
    enter();
    expect(backend.argsOf("selector_confirm")).toHaveLength(1);
  });

  it("ignores a press of another button than the primary one on the page", async () => {
    await mount();
    fireEvent.pointerDown(page(), { button: 2, clientX: 10, clientY: 10 });
    expect(page()).toHaveAttribute("data-mode", "idle");
  });
});
