// The onboarding flow, the permissions panel's polling and the sign-in step's states.
import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { HomeContext } from "../../src/contract/records";
import { backend, homeContext, signedIn } from "./support/fake-backend";
import { advance, renderPage, settled } from "./support/render";

vi.mock("../../src/bridge", async () => (await import("./support/fake-backend")).bridgeModule);

const { OnboardingFlow } = await import("../../src/pages/onboarding/OnboardingFlow");
const { PermissionsPanel } = await import("../../src/pages/onboarding/PermissionsPanel");

const granted = { accessibility: true, screenRecording: true };
const missing = { accessibility: false, screenRecording: false };
const step = () => document.querySelector("[data-onboarding-step]")?.getAttribute("data-onboarding-step");
const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));

beforeEach(() => {
  vi.useFakeTimers();
  backend.reset();
  backend.answers = { home_context: homeContext(), get_permissions: granted };
});
afterEach(() => vi.useRealTimers());

describe("OnboardingFlow", () => {
  it("on macOS walks welcome, permissions (Continue enabled at once), sign-in, and ends on a sign-in", async () => {
    const onDone = vi.fn();
    const refreshContext = vi.fn(async () => homeContext());
    renderPage(
      <OnboardingFlow context={homeContext({ account: null, platform: "macos" })} onDone={onDone} refreshContext={refreshContext} />,
    );
    expect(step()).toBe("welcome");
    expect(screen.getByText("Welcome to Tarnwick")).toBeInTheDocument();
    expect(document.querySelectorAll("[data-step-dot]")).toHaveLength(3);
    // A sign-in that arrives early does not shorten the flow.
    act(() => backend.emit("app:signed-in", signedIn));
    click("Get started");
    expect(step()).toBe("permissions");
    click("Continue");
    await settled();
    expect(refreshContext).toHaveBeenCalledTimes(1);
    expect(step()).toBe("signIn");
    expect(onDone).not.toHaveBeenCalled();
    act(() => backend.emit("app:signed-in", signedIn));
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it("leaves the permission step out elsewhere, and a signed-in user on macOS starts at it", () => {
    const { unmount } = renderPage(
      <OnboardingFlow context={homeContext({ account: null })} onDone={() => {}} refreshContext={async () => homeContext()} />,
    );
    expect([...document.querySelectorAll("[data-step-dot]")].map((dot) => dot.getAttribute("data-step-dot"))).toEqual([
      "welcome",
      "signIn",
    ]);
    click("Get started");
    expect(step()).toBe("signIn");
    unmount();
    renderPage(
      <OnboardingFlow
        context={homeContext({ platform: "macos", permissions: { accessibility: true, screenRecording: false } })}
        onDone={() => {}}
        refreshContext={async () => homeContext()}
      />,
    );
    expect(step()).toBe("permissions");
  });
});

describe("PermissionsPanel", () => {
  it("polls every 1200 ms for as long as it is shown and follows the answers", async () => {
    backend.answers.get_permissions = { accessibility: true, screenRecording: false };
    const { unmount } = renderPage(<PermissionsPanel initial={missing} onNext={() => {}} refreshContext={async () => homeContext()} />);
    expect(screen.getByRole("button", { name: "Waiting for permissions…" })).toBeDisabled();
    await advance(1199);
    expect(backend.commands()).toEqual([]);
    await advance(1);
    expect(document.querySelector('[data-permission="Accessibility"]')).toHaveAttribute("data-granted", "true");
    expect(screen.getAllByRole("button", { name: "Grant" })).toHaveLength(1);
    backend.answers.get_permissions = granted;
    await advance(1200);
    expect(screen.getByRole("button", { name: "Continue" })).toBeEnabled();
    // Withdrawn again: back to Grant at the next poll; a failed poll changes nothing.
    backend.answers.get_permissions = { accessibility: false, screenRecording: true };
    await advance(1200);
    expect(screen.getByRole("button", { name: "Waiting for permissions…" })).toBeDisabled();
    backend.errors.get_permissions = "gone";
    await advance(2400);
    expect(backend.argsOf("get_permissions")).toHaveLength(5);
    expect(screen.getAllByRole("button", { name: "Grant" })).toHaveLength(1);
    unmount();
    await advance(5000);
    expect(backend.argsOf("get_permissions")).toHaveLength(5);
  });

  it("Grant asks for the permission and opens its settings, without waiting in between", async () => {
    backend.hold("request_permission");
    renderPage(<PermissionsPanel initial={missing} onNext={() => {}} refreshContext={async () => homeContext()} />);
    fireEvent.click(screen.getAllByRole("button", { name: "Grant" })[1]);
    expect(backend.calls).toEqual([
      ["request_permission", { kind: "screenRecording" }],
      ["open_permission_settings", { kind: "screenRecording" }],
    ]);
  });

  it("goes on only after the context was refreshed", async () => {
    const onNext = vi.fn();
    const refreshContext = vi.fn<() => Promise<HomeContext>>(async () => Promise.reject("offline"));
    renderPage(<PermissionsPanel initial={granted} onNext={onNext} refreshContext={refreshContext} />);
    click("Continue");
    await settled();
    expect(onNext).not.toHaveBeenCalled();
    refreshContext.mockResolvedValue(homeContext());
    click("Continue");
    await settled();
    expect(onNext).toHaveBeenCalledTimes(1);
  });
});

describe("SignInStep", () => {
  async function atSignIn() {
    renderPage(<OnboardingFlow context={homeContext({ account: null })} onDone={() => {}} refreshContext={async () => homeContext()} />);
    click("Get started");
  }

  it("waits, starts again on Didn't open, and shows a failure to open the browser", async () => {
    await atSignIn();
    expect(screen.queryByText("Waiting for your browser")).toBeNull();
    click("Sign in with browser");
    await settled();
    expect(screen.getByText("Waiting for your browser")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Sign in with browser" })).toBeDisabled();
    backend.errors.begin_browser_sign_in = "No browser could be opened";
    click("Didn't open? Try again");
    await settled();
    expect(backend.argsOf("begin_browser_sign_in")).toHaveLength(2);
    expect(screen.getByRole("alert")).toHaveTextContent("No browser could be opened");
    expect(screen.queryByText("Waiting for your browser")).toBeNull();
    // A new attempt clears the error before the command is sent.
    delete backend.errors.begin_browser_sign_in;
    backend.hold("begin_browser_sign_in");
    click("Sign in with browser");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows any app:error unchanged and ends the waiting", async () => {
    await atSignIn();
    click("Sign in with browser");
    await settled();
    act(() => backend.emit("app:error", "This sign-in link expired. Please try again."));
    expect(screen.getByRole("alert")).toHaveTextContent("This sign-in link expired. Please try again.");
    expect(screen.getByRole("button", { name: "Sign in with browser" })).toBeEnabled();
  });
});
