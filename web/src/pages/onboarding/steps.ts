// The onboarding's steps: the permission step exists only where the system asks for permissions.
import type { HomeContext } from "../../contract/records";

export type OnboardingStep = "welcome" | "permissions" | "signIn";

export function onboardingSteps(platform: string): OnboardingStep[] {
  return platform === "macos" ? ["welcome", "permissions", "signIn"] : ["welcome", "signIn"];
}

/** A signed-in user only lacks a permission, so starts there. */
export function firstStep(context: HomeContext): OnboardingStep {
  const steps = onboardingSteps(context.platform);
  return context.account && steps.includes("permissions") ? "permissions" : "welcome";
}

/** The step after this one, or null after the last. */
export function nextStep(steps: OnboardingStep[], step: OnboardingStep): OnboardingStep | null {
  return steps[steps.indexOf(step) + 1] ?? null;
}
