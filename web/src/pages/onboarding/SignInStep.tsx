// The onboarding's browser sign-in: waits for the program to bring the user back, shows a failure and
// lets the user start again.
import { useEffect, useRef, useState } from "react";

import { invokeCommand, listenEvent } from "../../bridge";
import { errorText } from "../../contract/errors";
import { Button } from "../../theme/controls";
import { KeyIcon, LoaderIcon } from "../../theme/icons";
import { signInExplanation } from "../main/SignInDialog";

export function SignInStep({ onNext }: { onNext: () => void }) {
  const [waiting, setWaiting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const next = useRef(onNext);
  next.current = onNext;

  useEffect(() => {
    const stops = [
      listenEvent("app:signed-in", () => next.current()),
      listenEvent("app:error", (message) => {
        setWaiting(false);
        setError(errorText(message));
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, []);

  const begin = () => {
    setError(null);
    setWaiting(true);
    invokeCommand("begin_browser_sign_in").catch((failure: unknown) => {
      setWaiting(false);
      setError(errorText(failure));
    });
  };

  return (
    <div className="flex flex-1 flex-col">
      <span className="tile-brand flex size-11 items-center justify-center rounded-[12px]">
        <KeyIcon size={19} aria-hidden="true" />
      </span>
      <h1 className="mt-4 text-[19px] font-extrabold tracking-[-0.02em] text-ink">Sign in to Tarnwick</h1>
      <p className="mt-1.5 text-[12.5px] text-ink-2">{signInExplanation}</p>
      {waiting ? (
        <div className="card mt-5 flex items-center gap-3 p-3.5" data-part="waiting">
          <LoaderIcon size={15} className="animate-spin shrink-0 text-brand-500" aria-hidden="true" />
          <div>
            <p className="text-[12.5px] font-bold text-ink">Waiting for your browser</p>
            <p className="text-[11.5px] text-ink-2">Approve the sign-in there, and you'll come straight back here.</p>
          </div>
        </div>
      ) : null}
      {error !== null ? (
        <p role="alert" className="mt-3 text-[11.5px] font-medium text-danger">
          {error}
        </p>
      ) : null}
      <div className="mt-auto flex flex-col gap-2 pt-4">
        <Button size="lg" className="w-full" loading={waiting} onClick={begin}>
          Sign in with browser
        </Button>
        {waiting ? (
          <Button variant="ghost" className="w-full" onClick={begin}>
            Didn't open? Try again
          </Button>
        ) : null}
      </div>
    </div>
  );
}
