// The home page: the display passed by both tiles, the start errors' routes, saved areas.
import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { DisplayInfo, HomeContext } from "../../src/contract/records";
import { backend, homeContext } from "./support/fake-backend";
import { renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { HomePage } = await import("../../src/pages/home/HomePage");
const { shortcutLabels } = await import("../../src/flags");

const display = (id: number, name: string, primary = false): DisplayInfo => ({
  id,
  name,
  rect: { x: 0, y: 0, w: 1920, h: 1080 },
  scale: 1,
  is_primary: primary,
});
const areas = [
  { name: "Dashboard demo", displayId: 1, rect: { x: 0, y: 0, w: 1280.4, h: 799.6 } },
  { name: "Checkout flow", displayId: 1, rect: { x: 0, y: 0, w: 900, h: 640 } },
];

function mount(context: HomeContext) {
  const routes = {
    refreshContext: vi.fn(async () => context),
    onOpenSettings: vi.fn(),
    onSignInRequired: vi.fn(),
    onPermissionsRequired: vi.fn(),
    notify: vi.fn(),
  };
  const view = renderPage(<HomePage context={context} {...routes} />);
  const rerender = (next: HomeContext) => view.rerender(<HomePage context={next} {...routes} />);
  return { ...routes, rerender };
}
const fullScreen = () => fireEvent.click(screen.getByRole("button", { name: /Record full screen/ }));
const area = () => fireEvent.click(screen.getByRole("button", { name: /Select area or window/ }));

beforeEach(() => backend.reset());

describe("the display choice", () => {
  it("passes null without displays, shows no list for one display and passes it", async () => {
    const { rerender } = mount(homeContext({ displays: [] }));
    fullScreen();
    area();
    expect(backend.calls).toEqual([
      ["start_full_screen", { displayId: null }],
      ["open_region_selector", { displayId: null }],
    ]);
    rerender(homeContext({ displays: [display(4, "Only")] }));
    expect(screen.queryByRole("combobox")).toBeNull();
    fullScreen();
    expect(backend.argsOf("start_full_screen")[1]).toEqual({ displayId: 4 });
  });

  it("lists the displays, keeps a picked one, and falls back when it is unplugged", () => {
    const displays = [display(1, "Built-in", true), display(2, "Studio")];
    const { rerender } = mount(homeContext({ displays, selectedDisplay: null }));
    const list = screen.getByRole("combobox", { name: "Display" });
    expect([...list.querySelectorAll("option")].map((o) => o.textContent)).toEqual(["Built-in  ·  Primary", "Studio"]);
    expect(list).toHaveValue("1");
    fireEvent.change(list, { target: { value: "2" } });
    rerender(homeContext({ displays, selectedDisplay: 1 }));
    fullScreen();
    expect(backend.argsOf("start_full_screen")).toEqual([{ displayId: 2 }]);
    rerender(homeContext({ displays: [display(1, "Built-in", true), display(3, "Projector")], selectedDisplay: null }));
    area();
    expect(backend.argsOf("open_region_selector")).toEqual([{ displayId: 1 }]);
  });
});

describe("start errors", () => {
  it.each([
    ["prefix not_signed_in", "onSignInRequired", null],
    ["missing_permissions", "onPermissionsRequired", null],
    ["A capture is already running", null, "A capture is already running"],
    [undefined, null, "Something went wrong"],
  ] as const)("%s", async (error, route, text) => {
    const page = mount(homeContext({ savedRegions: areas }));
    backend.errors = { start_full_screen: error as string, start_saved_region: error as string };
    fullScreen();
    fireEvent.click(screen.getByText("Checkout flow"));
    await settled();
    expect(page.onSignInRequired).toHaveBeenCalledTimes(route === "onSignInRequired" ? 2 : 0);
    expect(page.onPermissionsRequired).toHaveBeenCalledTimes(route === "onPermissionsRequired" ? 2 : 0);
    expect(page.notify.mock.calls).toEqual(text ? [[text], [text]] : []);
    expect(backend.argsOf("start_saved_region")).toEqual([{ name: "Checkout flow" }]);
  });
});

describe("saved areas", () => {
  it("shows name and rounded size, and a deletion shows the answer before refreshing", async () => {
    const page = mount(homeContext({ savedRegions: areas }));
    expect(screen.getByText("1280×800")).toBeInTheDocument();
    backend.answers.delete_saved_region = [areas[1]];
    fireEvent.click(screen.getByRole("button", { name: "Delete Dashboard demo" }));
    await settled();
    expect(screen.queryByText("Dashboard demo")).toBeNull();
    expect(page.refreshContext).toHaveBeenCalledTimes(1);
  });

  it("keeps the list when a deletion fails", async () => {
    const page = mount(homeContext({ savedRegions: areas }));
    backend.errors.delete_saved_region = "disk full";
    fireEvent.click(screen.getByRole("button", { name: "Delete Checkout flow" }));
    await settled();
    expect(screen.getByText("Checkout flow")).toBeInTheDocument();
    expect(page.refreshContext).not.toHaveBeenCalled();
    expect(page.notify).not.toHaveBeenCalled();
  });

  it("shows the shortcut labels, the version and opens settings", () => {
    const page = mount(homeContext());
    expect(document.querySelector('[data-shortcut="save"]')).toHaveTextContent(shortcutLabels.save);
    expect(screen.getByText("v3.0.4")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(page.onOpenSettings).toHaveBeenCalledTimes(1);
  });
});
