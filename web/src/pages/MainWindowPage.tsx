// Placeholder of the main window's page until its pages are built: it loads the home context and the
// capture state as the main window does at start, follows "app:state", and shows what it got with the
// shared controls. Every text that comes from the program is rendered as text.
import { useEffect, useState } from "react";

import type { PageProps } from "../AppRoot";
import { invokeCommand, listenEvent } from "../bridge";
import { errorText } from "../contract/errors";
import type { HomeContext, RecorderSnapshot } from "../contract/records";
import { shortcutLabels } from "../flags";
import { counted } from "../text";
import { BrandMark, KeyCap, SectionLabel } from "../theme/controls";

export function MainWindowPage(_props: PageProps) {
  const [context, setContext] = useState<HomeContext | null>(null);
  const [snapshot, setSnapshot] = useState<RecorderSnapshot | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    // Listen before asking, so no change of state falls between the answer and the listener.
    const stopListening = listenEvent("app:state", (next) => setSnapshot(next));
    const fail = (reason: unknown) => live && setError(errorText(reason));
    invokeCommand("home_context").then((answer) => live && setContext(answer), fail);
    invokeCommand("snapshot").then((answer) => live && setSnapshot(answer), fail);
    return () => {
      live = false;
      stopListening();
    };
  }, []);

  const account = context?.account;
  return (
    <main className="bg-app scroll-slim flex h-full flex-col gap-4 overflow-y-auto p-5" data-page="main">
      <BrandMark />
      <section className="card flex flex-col gap-3 p-4">
        <SectionLabel>This window</SectionLabel>
        <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1.5 text-[12.5px]">
          <dt className="text-ink-2">Version</dt>
          <dd data-field="version">{context?.version ?? "…"}</dd>
          <dt className="text-ink-2">Account</dt>
          <dd data-field="account">
            {context ? (account ? (account.displayName ?? account.email ?? account.uid) : "Not signed in") : "…"}
          </dd>
          <dt className="text-ink-2">Capture</dt>
          <dd data-field="capture" className="tnum">
            {snapshot ? `${snapshot.phase} · ${counted(snapshot.stepCount, "step")}` : "…"}
          </dd>
          <dt className="text-ink-2">Shortcuts</dt>
          <dd className="flex items-center gap-1.5">
            <KeyCap data-shortcut="start">{shortcutLabels.start}</KeyCap>
            <KeyCap data-shortcut="save">{shortcutLabels.save}</KeyCap>
          </dd>
        </dl>
        {error ? (
          <p role="alert" className="text-[11.5px] font-medium text-danger">
            {error}
          </p>
        ) : null}
      </section>
      {snapshot && snapshot.steps.length > 0 ? (
        <section className="card flex flex-col gap-2 p-4">
          <SectionLabel>Steps</SectionLabel>
          <ol className="flex flex-col gap-1 text-[12.5px]" data-field="steps">
            {snapshot.steps.map((step) => (
              <li key={step.index} className="flex gap-2">
                <span className="tnum text-ink-3">{step.index + 1}</span>
                <span>{step.description}</span>
              </li>
            ))}
          </ol>
        </section>
      ) : null}
    </main>
  );
}
