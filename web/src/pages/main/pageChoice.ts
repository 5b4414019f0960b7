// Which page the main window shows: the choice at start-up and how the page follows the capture's phase
// and the program's events.
import type { HomeContext, RecorderPhase } from "../../contract/records";

export type MainPage = "loading" | "onboarding" | "home" | "permissions" | "settings" | "recording" | "save";

/** No account, or on macOS a permission missing. */
export function needsOnboarding(context: HomeContext): boolean {
  if (!context.account) return true;
  const { accessibility, screenRecording } = context.permissions;
  return context.platform === "macos" && !(accessibility && screenRecording);
}

function pageOfPhase(phase: RecorderPhase | undefined): MainPage | null {
  if (phase === "recording" || phase === "paused") return "recording";
  if (phase === "pendingSave" || phase === "saving") return "save";
  return null;
}

/** The start-up choice; without a snapshot the capture counts as idle. */
export function startupPage(context: HomeContext, phase: RecorderPhase | undefined): MainPage {
  if (needsOnboarding(context)) return "onboarding";
  return pageOfPhase(phase) ?? "home";
}

/** The page after an "app:state" with this phase. */
export function pageAfterPhase(page: MainPage, phase: RecorderPhase): MainPage {
  if (page === "onboarding" || page === "loading") return page;
  const byPhase = pageOfPhase(phase);
  if (byPhase) return byPhase;
  // Idle: the recording view goes home; the save page stays to show the created guide.
  return page === "recording" ? "home" : page;
}

export function pageAfterPermissionsRequired(page: MainPage): MainPage {
  return page === "onboarding" || page === "loading" ? page : "permissions";
}

export function pageAfterRecordArmed(page: MainPage): MainPage {
  return page === "home" || page === "settings" ? "home" : page;
}

/** The update banner shows only on these pages. */
export function showsUpdateBanner(page: MainPage): boolean {
  return page === "home" || page === "settings";
}
