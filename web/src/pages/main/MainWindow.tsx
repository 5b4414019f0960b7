// The main window's page and controller: loads the home context and the capture state, picks the page
// shown from the capture's phase and the program's events, hosts the pages with their callbacks, shows
// notices and the sign-in dialog, and checks for updates in the background.
import { AnimatePresence, motion } from "motion/react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";

import type { PageProps } from "../../AppRoot";
import { invokeCommand, listenEvent, startWindowDrag, type Update } from "../../bridge";
import type { HomeContext, RecorderPhase, RecorderSnapshot } from "../../contract/records";
import { hasBridge } from "../../flags";
import { HomePage } from "../home/HomePage";
import { OnboardingFlow } from "../onboarding/OnboardingFlow";
import { PermissionsPanel } from "../onboarding/PermissionsPanel";
import { RecordingView } from "../recording/RecordingView";
import { SavePage } from "../save/SavePage";
import { SettingsPage } from "../settings/SettingsPage";
import { installAndRelaunch, packagedOnlyText } from "../shared/updates";
import { friendlyError } from "./friendlyError";
import { Notice } from "./Notice";
import {
  pageAfterPermissionsRequired,
  pageAfterPhase,
  pageAfterRecordArmed,
  showsUpdateBanner,
  startupPage,
  type MainPage,
} from "./pageChoice";
import { SignInDialog } from "./SignInDialog";
import { UpdateBanner } from "./UpdateBanner";
import { useBackgroundUpdateCheck } from "./useBackgroundUpdateCheck";
import { useNotice } from "./useNotice";

/** Outside the program the banner can be shown for a look with "?update". */
const previewUpdateVersion =
  !hasBridge && typeof window !== "undefined" && new URLSearchParams(window.location.search).has("update")
    ? "9.9.9"
    : null;

const pageEase = [0.25, 0.8, 0.3, 1] as const;

export function MainWindow(_props: PageProps) {
  const [page, setPage] = useState<MainPage>("loading");
  const [context, setContext] = useState<HomeContext | null>(null);
  const [snapshot, setSnapshot] = useState<RecorderSnapshot | null>(null);
  const [signInOpen, setSignInOpen] = useState(false);
  const [pendingUpdate, setPendingUpdate] = useState<Update | null>(null);
  const [updateVersion, setUpdateVersion] = useState<string | null>(previewUpdateVersion);
  const [installing, setInstalling] = useState(false);
  const [notice, notify] = useNotice();

  const lastPhase = useRef<RecorderPhase | null>(null);
  const latestSnapshot = useRef<RecorderSnapshot | null>(null);
  const pageRef = useRef<MainPage>("loading");
  pageRef.current = page;
  // Set when the start-up context failed but its snapshot arrived: the next context answer that finds
  // the window still loading then makes the start-up choice.
  const choiceAwaitsContext = useRef(false);
  const mounted = useRef(true);

  const storeSnapshot = useCallback((next: RecorderSnapshot) => {
    latestSnapshot.current = next;
    lastPhase.current = next.phase;
    setSnapshot(next);
  }, []);

  const refreshContext = useCallback(async () => {
    const answer = await invokeCommand("home_context");
    if (mounted.current) {
      setContext(answer);
      if (choiceAwaitsContext.current && pageRef.current === "loading") {
        setPage(startupPage(answer, latestSnapshot.current?.phase));
      }
    }
    return answer;
  }, []);

  const refreshQuietly = useCallback(() => {
    refreshContext().catch(() => {});
  }, [refreshContext]);

  const goHome = useCallback(() => {
    refreshQuietly();
    setPage("home");
  }, [refreshQuietly]);

  useEffect(() => {
    mounted.current = true;
    const stops = [
      listenEvent("app:state", (next) => {
        storeSnapshot(next);
        if (next.phase === "idle") refreshQuietly();
        setPage((current) => pageAfterPhase(current, next.phase));
      }),
      listenEvent("app:error", (message) => notify(friendlyError(message))),
      listenEvent("app:sign-in-required", () => setSignInOpen(true)),
      listenEvent("app:permissions-required", () => setPage(pageAfterPermissionsRequired)),
      listenEvent("app:save-requested", () => setPage("save")),
      listenEvent("app:record-armed", () => setPage(pageAfterRecordArmed)),
      listenEvent("app:signed-in", () => {
        refreshQuietly();
        setSignInOpen(false);
      }),
    ];
    window.addEventListener("focus", refreshQuietly);

    Promise.allSettled([refreshContext(), invokeCommand("snapshot")]).then(([contextAnswer, snapshotAnswer]) => {
      if (!mounted.current) return;
      // Without the start-up snapshot the capture's phase is unknown, and the window stays loading.
      if (snapshotAnswer.status !== "fulfilled") return;
      storeSnapshot(snapshotAnswer.value);
      if (contextAnswer.status === "fulfilled") {
        setPage(startupPage(contextAnswer.value, snapshotAnswer.value.phase));
      } else {
        choiceAwaitsContext.current = true;
      }
    });

    return () => {
      mounted.current = false;
      for (const stop of stops) stop();
      window.removeEventListener("focus", refreshQuietly);
    };
  }, [notify, refreshContext, refreshQuietly, storeSnapshot]);

  const offerUpdate = useCallback((update: Update) => {
    setPendingUpdate(update);
    setUpdateVersion(update.version);
  }, []);
  useBackgroundUpdateCheck(hasBridge, lastPhase, offerUpdate);

  const restartToUpdate = async () => {
    if (!pendingUpdate) {
      notify(packagedOnlyText);
      return;
    }
    setInstalling(true);
    try {
      await installAndRelaunch(pendingUpdate);
    } catch (text) {
      notify(text as string);
      setInstalling(false);
    }
  };

  const closeSignIn = useCallback(() => setSignInOpen(false), []);
  const openSignIn = useCallback(() => setSignInOpen(true), []);

  const content = pageContent(page, {
    context,
    snapshot,
    refreshContext,
    notify,
    goHome,
    openSignIn,
    openSettings: () => setPage("settings"),
    openPermissions: () => setPage("permissions"),
  });

  return (
    <main className="bg-app flex h-full flex-col" data-page="main" data-main-page={page}>
      <div
        className="drag-region h-11 shrink-0"
        data-part="drag-strip"
        onMouseDown={(event) => {
          if (event.button === 0) startWindowDrag().catch(() => {});
        }}
      />
      {updateVersion !== null && showsUpdateBanner(page) ? (
        <UpdateBanner version={updateVersion} installing={installing} onRestart={() => void restartToUpdate()} />
      ) : null}
      <div className="relative min-h-0 flex-1 overflow-hidden" data-part="page-area">
        <AnimatePresence initial={false}>
          <motion.div
            key={page}
            className="absolute inset-0 flex flex-col"
            initial={{ opacity: 0, y: 10 }}
            animate={{ opacity: 1, y: 0 }}
            exit={{ opacity: 0, y: -8 }}
            transition={{ duration: 0.18, ease: pageEase }}
          >
            {content}
          </motion.div>
        </AnimatePresence>
        <SignInDialog open={signInOpen} onClose={closeSignIn} notify={notify} />
        <Notice text={notice} />
      </div>
    </main>
  );
}

interface PageInputs {
  context: HomeContext | null;
  snapshot: RecorderSnapshot | null;
  refreshContext: () => Promise<HomeContext>;
  notify: (text: string) => void;
  goHome: () => void;
  openSignIn: () => void;
  openSettings: () => void;
  openPermissions: () => void;
}

function pageContent(page: MainPage, inputs: PageInputs): ReactNode {
  const { context, snapshot, refreshContext, notify, goHome } = inputs;
  switch (page) {
    case "loading":
      return null;
    case "onboarding":
      return context ? <OnboardingFlow context={context} onDone={goHome} refreshContext={refreshContext} /> : null;
    case "home":
      return context ? (
        <HomePage
          context={context}
          refreshContext={refreshContext}
          onOpenSettings={inputs.openSettings}
          onSignInRequired={inputs.openSignIn}
          onPermissionsRequired={inputs.openPermissions}
          notify={notify}
        />
      ) : null;
    case "permissions":
      return context ? (
        <div className="flex h-full flex-col px-5 pt-1 pb-4">
          <PermissionsPanel initial={context.permissions} onNext={goHome} refreshContext={refreshContext} />
        </div>
      ) : null;
    case "settings":
      return context ? (
        <SettingsPage context={context} refreshContext={refreshContext} onBack={goHome} notify={notify} />
      ) : null;
    case "recording":
      return snapshot ? <RecordingView snapshot={snapshot} /> : null;
    case "save":
      return snapshot ? <SavePage snapshot={snapshot} onDone={goHome} notify={notify} /> : null;
  }
}
