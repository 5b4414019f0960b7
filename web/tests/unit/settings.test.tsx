// The settings page: account and workspace, guide defaults, the tray switch, "Check now", the links.
import { act, fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { HomeContext } from "../../src/contract/records";
import { backend, fakeUpdate, homeContext, signedIn } from "./support/fake-backend";
import { renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);
vi.mock("../../src/flags", async (importOriginal) => {
  const { backend: fake } = await import("./support/fake-backend");
  return { ...(await importOriginal<object>()), get hasBridge() { return fake.hasBridge; } };
});

const { SettingsPage } = await import("../../src/pages/settings/SettingsPage");

function mount(context: HomeContext, refreshed: HomeContext = context) {
  const hooks = { refreshContext: vi.fn(async () => refreshed), onBack: vi.fn(), notify: vi.fn() };
  const view = renderPage(<SettingsPage context={context} {...hooks} />);
  return { ...hooks, rerender: (next: HomeContext) => view.rerender(<SettingsPage context={next} {...hooks} />) };
}
const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const options = () => screen.getAllByRole("radio").map((radio) => [radio.textContent, radio.getAttribute("aria-checked")]);

beforeEach(() => {
  backend.reset();
  backend.answers = { current_workspace: { id: "w1", name: "Acme Inc" }, is_translocated: false };
});

describe("the account", () => {
  it.each([
    [{ ...signedIn, email: "kim@example.com" }, "kim@example.com"],
    [{ ...signedIn, email: null, displayName: "Kim" }, "Kim"],
    [{ ...signedIn, email: null, displayName: null }, "Signed in"],
  ])("names %j as %s", (account, text) => {
    mount(homeContext({ account }));
    expect(document.querySelector('[data-field="account"]')).toHaveTextContent(text);
  });

  it("signs out, waits for the new context, then says so", async () => {
    const page = mount(homeContext(), homeContext({ account: null }));
    await settled();
    click("Sign out");
    await settled();
    expect(backend.commands()).toContain("sign_out");
    expect(page.refreshContext).toHaveBeenCalledTimes(1);
    expect(page.notify).toHaveBeenCalledWith("Signed out.");
    page.rerender(homeContext({ account: null }));
    expect(screen.getByText("Not signed in")).toBeInTheDocument();
    expect(document.querySelector('[data-part="workspace"]')).toBeNull();
  });

  it("shows no notice when signing out fails", async () => {
    backend.errors.sign_out = "keyring locked";
    const page = mount(homeContext());
    click("Sign out");
    await settled();
    expect(page.notify).not.toHaveBeenCalled();
  });

  it("signs in from the signed-out card and shows a failure's text", async () => {
    const page = mount(homeContext({ account: null }));
    click("Sign in");
    await settled();
    expect(page.notify).toHaveBeenLastCalledWith("Finish signing in from your browser.");
    backend.errors.begin_browser_sign_in = "No browser";
    click("Sign in");
    await settled();
    expect(page.notify).toHaveBeenLastCalledWith("No browser");
  });
});

describe("the workspace", () => {
  it("follows every new context while signed in", async () => {
    const page = mount(homeContext());
    await settled();
    expect(screen.getByText("Acme Inc")).toBeInTheDocument();
    page.rerender(homeContext());
    await settled();
    expect(backend.argsOf("current_workspace")).toHaveLength(2);
    click("Change");
    await settled();
    expect(page.notify).toHaveBeenCalledWith("Pick a workspace in your browser to switch.");
  });

  it("shows a spinner while a sign-in comes back, then the new workspace; an error hides it again", async () => {
    mount(homeContext({ account: null }));
    await settled();
    expect(document.querySelector('[data-part="workspace"]')).toBeNull();
    act(() => backend.emit("app:auth-pending", null));
    expect(document.querySelector('[data-part="workspace"]')).not.toBeNull();
    expect(screen.getByRole("button", { name: "Change" })).toBeDisabled();
    act(() => backend.emit("app:signed-in", signedIn));
    await settled();
    expect(screen.getByText("Acme Inc")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Change" })).toBeEnabled();

    backend.answers.current_workspace = null;
    act(() => backend.emit("app:auth-pending", null));
    act(() => backend.emit("app:error", "That sign-in link was already used."));
    expect(screen.getByText("Acme Inc")).toBeInTheDocument();
  });

  it("ends the spinner with app:error and hides the row without a workspace", async () => {
    backend.answers.current_workspace = null;
    mount(homeContext({ account: null }));
    act(() => backend.emit("app:auth-pending", null));
    act(() => backend.emit("app:error", "Sign-in failed. Please try again."));
    expect(document.querySelector('[data-part="workspace"]')).toBeNull();
  });
});

describe("guide defaults", () => {
  it("turning public on with None chooses Can edit and stores both; None returns when public is off", async () => {
    mount(homeContext({ defaultIsPublic: false, defaultTeamAccess: 0 }));
    expect(options()).toEqual([["None", "true"], ["Can view", "false"], ["Can edit", "false"]]);
    fireEvent.click(screen.getByRole("switch", { name: "Default public access" }));
    expect(options()).toEqual([["Can view", "false"], ["Can edit", "true"]]);
    fireEvent.click(screen.getByRole("switch", { name: "Default public access" }));
    expect(options()).toEqual([["None", "false"], ["Can view", "false"], ["Can edit", "true"]]);
    fireEvent.click(screen.getByRole("radio", { name: "Can edit" }));
    expect(backend.argsOf("set_guide_defaults")).toEqual([
      { isPublic: true, teamAccess: 20 },
      { isPublic: false, teamAccess: 20 },
      { isPublic: false, teamAccess: 20 },
    ]);
  });

  it("public defaults with team access 0 choose neither option until the user does", () => {
    mount(homeContext({ defaultIsPublic: true, defaultTeamAccess: 0 }));
    expect(options()).toEqual([["Can view", "false"], ["Can edit", "false"]]);
  });
});

describe("the tray switch", () => {
  it("is the tray icon on Linux, the menu-bar icon on macOS, and absent elsewhere", () => {
    const first = mount(homeContext({ platform: "linux", showTrayIcon: true }));
    expect(screen.getByText("Tray icon")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("switch", { name: "Show tray icon" }));
    expect(screen.getByRole("switch", { name: "Show tray icon" })).toHaveAttribute("aria-checked", "false");
    expect(backend.argsOf("set_tray_visible")).toEqual([{ visible: false }]);
    first.rerender(homeContext({ platform: "macos" }));
    expect(screen.getByRole("switch", { name: "Show menu bar icon" })).toBeInTheDocument();
    first.rerender(homeContext({ platform: "windows" }));
    expect(screen.queryByRole("switch", { name: /icon/ })).toBeNull();
  });
});

describe("Check now", () => {
  it.each([
    ["translocated", { translocated: true }, "Move Tarnwick Desktop into your Applications folder first, then check again."],
    ["outside the application", { hasBridge: false }, "Updates only work in the packaged app."],
    ["no update", {}, "You're on the latest version."],
    ["unreachable", { checkFails: true }, "Couldn't reach the update server. Please try again later."],
  ])("%s", async (_name, setup: { translocated?: boolean; hasBridge?: boolean; checkFails?: boolean }, text) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    backend.answers.is_translocated = setup.translocated ?? false;
    backend.hasBridge = setup.hasBridge ?? true;
    if (setup.checkFails) backend.checkForUpdate.mockRejectedValue("offline");
    const page = mount(homeContext());
    click("Check now");
    await settled();
    expect(page.notify).toHaveBeenLastCalledWith(text);
    expect(backend.checkForUpdate).toHaveBeenCalledTimes(setup.translocated || setup.hasBridge === false ? 0 : 1);
    expect(screen.getByRole("button", { name: "Check now" })).toBeEnabled();
  });

  it("installs a found update and restarts without asking; a failed install says so", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const update = fakeUpdate("3.1.0");
    backend.checkForUpdate.mockResolvedValue(update);
    const page = mount(homeContext());
    click("Check now");
    await settled();
    expect(page.notify).toHaveBeenCalledWith("Update 3.1.0 available — downloading…");
    expect(update.downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(backend.relaunch).toHaveBeenCalledTimes(1);

    backend.relaunch.mockRejectedValue("could not start");
    click("Check now");
    await settled();
    expect(error).toHaveBeenCalledWith("update install failed", "could not start");
    expect(page.notify).toHaveBeenLastCalledWith("Couldn't install that update. Please try again.");
  });

  it("ends silently when the location cannot be read", async () => {
    backend.errors.is_translocated = "no";
    const page = mount(homeContext());
    click("Check now");
    await settled();
    expect(page.notify).not.toHaveBeenCalled();
  });
});

describe("links", () => {
  it("opens the web site with the campaign straight after the host, and its contact page", () => {
    const page = mount(homeContext());
    click("tarnwick.com");
    click("Contact us");
    expect(backend.openExternal.mock.calls).toEqual([
      ["https://tarnwick.com?utm_source=tarnwick-desktop-app"],
      ["https://tarnwick.com/contact?utm_source=tarnwick-desktop-app"],
    ]);
    click("Back");
    expect(page.onBack).toHaveBeenCalledTimes(1);
  });
});
