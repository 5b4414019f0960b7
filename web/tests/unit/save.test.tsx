// The save page: title check, access rules, the save and its failure, the discard confirmation, the busy
// view and the created guide.
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { RecorderSnapshot } from "../../src/contract/records";
import { backend, snapshotOf } from "./support/fake-backend";
import { advance, renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { SavePage } = await import("../../src/pages/save/SavePage");

const address = "https://www.tarnwick.com/guides/abc";
const title = () => screen.getByLabelText("Title");
const click = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));
const options = () => screen.getAllByRole("radio").map((radio) => [radio.textContent, radio.getAttribute("aria-checked")]);

async function mount(snapshot: RecorderSnapshot = snapshotOf("pendingSave", ["a", "b", "c"])) {
  const hooks = { onDone: vi.fn(), notify: vi.fn() };
  const view = renderPage(<SavePage snapshot={snapshot} {...hooks} />);
  await settled();
  return { ...hooks, rerender: (next: RecorderSnapshot) => view.rerender(<SavePage snapshot={next} {...hooks} />) };
}

beforeEach(() => {
  vi.useFakeTimers();
  backend.reset();
  backend.answers = { get_guide_defaults: { isPublic: true, teamAccess: 20 }, current_workspace: { id: "w", name: "Acme Inc" } };
  backend.hold("save_guide");
});
afterEach(() => vi.useRealTimers());

describe("the form", () => {
  it.each([
    [snapshotOf("pendingSave", ["a"]), "1 step"],
    [snapshotOf("pendingSave", ["a", "b"], 1), "2 steps · 1 still uploading"],
  ])("header %#", async (snapshot, text) => {
    await mount(snapshot);
    expect(document.querySelector('[data-field="save-header"]')).toHaveTextContent(text);
    expect(title()).toHaveFocus();
    expect(screen.getByText("Acme Inc")).toBeInTheDocument();
  });

  it("refuses a blank title, clears the message on typing, and sends a trimmed title on Enter", async () => {
    await mount();
    fireEvent.change(title(), { target: { value: "   " } });
    click("Create guide");
    expect(screen.getByText("Give your guide a title.")).toBeInTheDocument();
    expect(backend.commands()).not.toContain("save_guide");
    fireEvent.change(title(), { target: { value: "  Invite your team " } });
    expect(screen.queryByText("Give your guide a title.")).toBeNull();
    fireEvent.keyDown(title(), { key: "Enter" });
    expect(backend.argsOf("save_guide")).toEqual([{ title: "Invite your team", isPublic: true, teamAccess: 20 }]);
    expect(screen.getByText("Creating your guide")).toBeInTheDocument();
  });

  it("defaults of public with team access 0 select Can edit and send 20", async () => {
    backend.answers.get_guide_defaults = { isPublic: true, teamAccess: 0 };
    await mount();
    expect(options()).toEqual([["Can view", "false"], ["Can edit", "true"]]);
    fireEvent.change(title(), { target: { value: "T" } });
    click("Create guide");
    expect(backend.argsOf("save_guide")[0]).toMatchObject({ isPublic: true, teamAccess: 20 });
  });

  it("public switched on over None selects Can edit; switched off again keeps it and offers None", async () => {
    backend.answers.get_guide_defaults = { isPublic: false, teamAccess: 0 };
    await mount();
    expect(options()[0]).toEqual(["None", "true"]);
    fireEvent.click(screen.getByRole("switch", { name: "Public access" }));
    expect(options()).toEqual([["Can view", "false"], ["Can edit", "true"]]);
    fireEvent.click(screen.getByRole("switch", { name: "Public access" }));
    expect(options()).toEqual([["None", "false"], ["Can view", "false"], ["Can edit", "true"]]);
    expect(backend.commands()).not.toContain("set_guide_defaults");
  });

  it("keeps the initial choices and leaves out the workspace when both requests fail", async () => {
    backend.errors = { get_guide_defaults: "x", current_workspace: "y" };
    await mount();
    expect(screen.getByRole("switch", { name: "Public access" })).toHaveAttribute("aria-checked", "true");
    expect(options()).toEqual([["Can view", "false"], ["Can edit", "true"]]);
    expect(screen.queryByText("Workspace")).toBeNull();
  });
});

describe("saving", () => {
  it("shows a failure word for word and returns to the form with the title", async () => {
    const page = await mount();
    fireEvent.change(title(), { target: { value: "My guide" } });
    click("Create guide");
    backend.release("save_guide").reject("not_signed_in");
    await settled();
    expect(page.notify).toHaveBeenCalledWith("not_signed_in");
    expect(title()).toHaveValue("My guide");
  });

  it("waits in the busy view for app:guide-created, then shows the short address, copies and opens the full one", async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    const page = await mount(snapshotOf("pendingSave", ["a"], 2));
    fireEvent.change(title(), { target: { value: "My guide" } });
    click("Create guide");
    page.rerender(snapshotOf("saving", ["a"], 1));
    expect(screen.getByText("Finishing 1 upload…")).toBeInTheDocument();
    page.rerender(snapshotOf("saving", ["a"], 0));
    expect(screen.getByText("Assembling steps…")).toBeInTheDocument();
    page.rerender(snapshotOf("idle"));
    act(() => backend.emit("app:guide-created", address));
    backend.release("save_guide").resolve(address);
    await settled();
    expect(screen.getByText("Guide created")).toBeInTheDocument();
    expect(document.querySelector('[data-field="address"]')).toHaveTextContent(/^tarnwick\.com\/guides\/abc$/);

    click(/tarnwick\.com\/guides\/abc/);
    await settled();
    expect(writeText).toHaveBeenCalledWith(address);
    expect(screen.getByLabelText("Copied")).toBeInTheDocument();
    await advance(1800);
    expect(screen.getByLabelText("Copy")).toBeInTheDocument();
    click("Open guide");
    expect(backend.openExternal).toHaveBeenCalledWith(address);
    click("Done");
    expect(page.onDone).toHaveBeenCalledTimes(1);
  });

  it("gives no copy feedback when the clipboard refuses", async () => {
    Object.defineProperty(navigator, "clipboard", { value: { writeText: async () => Promise.reject("denied") }, configurable: true });
    await mount();
    act(() => backend.emit("app:guide-created", "https://app.tarnwick.com/g/1"));
    click(/app\.tarnwick\.com/);
    await settled();
    expect(screen.getByLabelText("Copy")).toBeInTheDocument();
  });

  it("shown while a save runs, it starts busy and returns to the form when that save fails", async () => {
    const page = await mount(snapshotOf("saving", ["a"]));
    expect(screen.getByText("Creating your guide")).toBeInTheDocument();
    page.rerender(snapshotOf("pendingSave", ["a"]));
    expect(screen.getByLabelText("Title")).toBeInTheDocument();
  });
});

describe("leaving", () => {
  it("Discard asks once with the step count, resets after 3.2 s, and discards on a second click", async () => {
    const page = await mount(snapshotOf("pendingSave", ["a"]));
    click("Discard");
    expect(screen.getByRole("button", { name: "Discard 1 step?" })).toBeInTheDocument();
    await advance(3200);
    expect(screen.getByRole("button", { name: "Discard" })).toBeInTheDocument();
    click("Discard");
    await advance(3000);
    click("Discard 1 step?");
    expect(backend.commands()).toContain("discard_capture");
    expect(page.onDone).toHaveBeenCalledTimes(1);
  });

  it("Keep recording and the back arrow cancel the save without waiting", async () => {
    await mount();
    for (const button of screen.getAllByRole("button", { name: "Keep recording" })) fireEvent.click(button);
    expect(backend.argsOf("cancel_save")).toHaveLength(2);
  });
});
