// The sign-in dialog over the page area: it starts a browser sign-in and waits for the program to bring
// the user back ("app:signed-in" closes it, in the main window).
import { AnimatePresence, motion } from "motion/react";
import { useEffect, useState } from "react";

import { invokeCommand } from "../../bridge";
import { errorText } from "../../contract/errors";
import { Button } from "../../theme/controls";
import { SignInIcon } from "../../theme/icons";

export const signInExplanation =
  "Takes a second. We'll open your browser to confirm it's you, then bring you right back.";

export interface SignInDialogProps {
  open: boolean;
  onClose: () => void;
  notify: (text: string) => void;
}

export function SignInDialog({ open, onClose, notify }: SignInDialogProps) {
  return (
    <AnimatePresence>
      {open ? <SignInCard key="sign-in" onClose={onClose} notify={notify} /> : null}
    </AnimatePresence>
  );
}

function SignInCard({ onClose, notify }: Omit<SignInDialogProps, "open">) {
  const [busy, setBusy] = useState(false);
  const [waiting, setWaiting] = useState(false);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

  const signIn = async () => {
    setBusy(true);
    try {
      await invokeCommand("begin_browser_sign_in");
      setWaiting(true);
      setBusy(false);
    } catch (error) {
      onClose();
      notify(errorText(error));
    }
  };

  return (
    <motion.div
      data-part="sign-in-backdrop"
      className="absolute inset-0 z-20 flex items-center justify-center bg-[rgba(15,10,35,0.5)] p-5 backdrop-blur-[3px]"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      transition={{ duration: 0.15 }}
      onClick={onClose}
    >
      <motion.div
        role="dialog"
        aria-modal="true"
        aria-labelledby="sign-in-required-title"
        className="card flex w-full flex-col items-center rounded-[16px] p-5 text-center shadow-[0_18px_50px_rgba(15,10,35,0.3)]"
        initial={{ opacity: 0, y: 10, scale: 0.97 }}
        animate={{ opacity: 1, y: 0, scale: 1 }}
        exit={{ opacity: 0, y: 6, scale: 0.98 }}
        transition={{ duration: 0.18, ease: [0.25, 0.8, 0.3, 1] }}
        onClick={(event) => event.stopPropagation()}
      >
        <div className="bg-brand-gradient flex size-11 items-center justify-center rounded-[16px] text-white shadow-[0_4px_16px_rgba(113,54,221,0.4)]">
          <SignInIcon size={19} aria-hidden="true" />
        </div>
        <h2 id="sign-in-required-title" className="mt-3.5 text-[15px] font-extrabold text-ink">
          Sign in
        </h2>
        <p className="mt-1 max-w-[200px] text-[12px] text-ink-2">{signInExplanation}</p>
        <div className="mt-4 flex w-full flex-col gap-2">
          <Button size="lg" className="w-full" loading={busy} onClick={() => void signIn()}>
            Sign in with browser
          </Button>
          <Button variant="ghost" className="w-full" onClick={onClose}>
            Not now
          </Button>
        </div>
        {waiting ? (
          <p className="mt-3 text-[11px] font-medium text-ink-3">Waiting for you to finish in your browser.</p>
        ) : null}
      </motion.div>
    </motion.div>
  );
}
