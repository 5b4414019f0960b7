// The onboarding: welcome, the permissions (where the system has them) and the browser sign-in, with a
// dot per step. There is no way back and no skipping.
import { useState } from "react";

import type { HomeContext } from "../../contract/records";
import { cn } from "../../theme/cn";
import { PermissionsPanel } from "./PermissionsPanel";
import { SignInStep } from "./SignInStep";
import { firstStep, nextStep, onboardingSteps, type OnboardingStep } from "./steps";
import { WelcomeStep } from "./WelcomeStep";

export interface OnboardingFlowProps {
  context: HomeContext;
  onDone: () => void;
  refreshContext: () => Promise<HomeContext>;
}

export function OnboardingFlow({ context, onDone, refreshContext }: OnboardingFlowProps) {
  const [steps] = useState(() => onboardingSteps(context.platform));
  const [step, setStep] = useState<OnboardingStep>(() => firstStep(context));
  const advance = () => {
    const next = nextStep(steps, step);
    if (next) setStep(next);
    else onDone();
  };

  return (
    <div className="flex h-full flex-col px-7 pb-6" data-onboarding-step={step}>
      <div key={step} className="animate-fade-up flex min-h-0 flex-1 flex-col">
        {step === "welcome" ? <WelcomeStep onNext={advance} /> : null}
        {step === "permissions" ? (
          <PermissionsPanel initial={context.permissions} onNext={advance} refreshContext={refreshContext} />
        ) : null}
        {step === "signIn" ? <SignInStep onNext={advance} /> : null}
      </div>
      <div className="mt-6 flex justify-center gap-1.5" aria-hidden="true">
        {steps.map((name) => (
          <span
            key={name}
            data-step-dot={name}
            data-current={name === step || undefined}
            className={cn(
              "h-1.5 rounded-full transition-[width,background-color] duration-300",
              name === step ? "w-5 bg-brand-500" : "w-1.5 bg-ink/15",
            )}
          />
        ))}
      </div>
    </div>
  );
}
