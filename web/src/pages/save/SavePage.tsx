// Finishing a capture: the guide's title, public and team access and the workspace, then "Create guide"
// with a busy view until the program announces the created guide.
import { useEffect, useRef, useState, type ReactNode } from "react";

import { invokeCommand, listenEvent, openExternal } from "../../bridge";
import { errorText } from "../../contract/errors";
import type { RecorderSnapshot, Workspace } from "../../contract/records";
import { counted } from "../../text";
import { cn } from "../../theme/cn";
import { Button, SegmentedControl, TextField, ToggleSwitch } from "../../theme/controls";
import { ArrowLeftIcon, BuildingIcon, GlobeIcon, LoaderIcon, PeopleIcon, TrashIcon, type Icon } from "../../theme/icons";
import { applyAccessRule, teamAccessOptions, teamAccessText, type GuideAccess } from "../shared/teamAccess";
import { GuideCreatedView } from "./GuideCreatedView";

export const discardConfirmDuration = 3200;
export const copiedDuration = 1800;
export const missingTitleText = "Give your guide a title.";

export interface SavePageProps {
  snapshot: RecorderSnapshot;
  onDone: () => void;
  notify: (text: string) => void;
}

export function SavePage({ snapshot, onDone, notify }: SavePageProps) {
  const [title, setTitle] = useState("");
  const [access, setAccess] = useState<GuideAccess>({ isPublic: true, teamAccess: "20" });
  const [titleError, setTitleError] = useState<string | null>(null);
  const [busy, setBusy] = useState(() => snapshot.phase === "saving");
  const [guideUrl, setGuideUrl] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);
  const [confirmingDiscard, setConfirmingDiscard] = useState(false);
  const [workspace, setWorkspace] = useState<Workspace | null>(null);
  const ownSave = useRef(false);
  const discardTimer = useRef<number | undefined>(undefined);
  const copiedTimer = useRef<number | undefined>(undefined);

  useEffect(() => {
    let live = true;
    invokeCommand("get_guide_defaults").then(
      (defaults) =>
        live && setAccess(applyAccessRule({ isPublic: defaults.isPublic, teamAccess: teamAccessText(defaults.teamAccess) })),
      () => {},
    );
    invokeCommand("current_workspace").then(
      (answer) => live && setWorkspace(answer),
      () => {},
    );
    const stop = listenEvent("app:guide-created", (url) => setGuideUrl(url));
    return () => {
      live = false;
      stop();
      window.clearTimeout(discardTimer.current);
      window.clearTimeout(copiedTimer.current);
    };
  }, []);

  // A save that was already running when the page came has no answer here; when it fails the capture
  // waits to be saved again and the form comes back.
  useEffect(() => {
    if (busy && !ownSave.current && snapshot.phase === "pendingSave") setBusy(false);
  }, [busy, snapshot.phase]);

  const createGuide = async () => {
    const trimmed = title.trim();
    if (trimmed === "") {
      setTitleError(missingTitleText);
      return;
    }
    setTitleError(null);
    setBusy(true);
    ownSave.current = true;
    try {
      await invokeCommand("save_guide", {
        title: trimmed,
        isPublic: access.isPublic,
        teamAccess: Number(access.teamAccess),
      });
    } catch (error) {
      notify(errorText(error));
      setBusy(false);
    } finally {
      ownSave.current = false;
    }
  };

  const keepRecording = () => void invokeCommand("cancel_save").catch(() => {});

  const discard = () => {
    window.clearTimeout(discardTimer.current);
    if (confirmingDiscard) {
      invokeCommand("discard_capture").catch(() => {});
      onDone();
      return;
    }
    setConfirmingDiscard(true);
    discardTimer.current = window.setTimeout(() => setConfirmingDiscard(false), discardConfirmDuration);
  };

  const copy = (url: string) => {
    Promise.resolve()
      .then(() => navigator.clipboard.writeText(url))
      .then(
        () => {
          setCopied(true);
          window.clearTimeout(copiedTimer.current);
          copiedTimer.current = window.setTimeout(() => setCopied(false), copiedDuration);
        },
        () => {},
      );
  };

  if (guideUrl !== null) {
    return (
      <GuideCreatedView
        url={guideUrl}
        copied={copied}
        onCopy={() => copy(guideUrl)}
        onOpen={() => void openExternal(guideUrl).catch(() => {})}
        onDone={onDone}
      />
    );
  }

  if (busy) {
    const uploads = snapshot.pendingUploads;
    return (
      <div className="flex h-full flex-col items-center justify-center px-8 text-center" data-part="saving">
        <LoaderIcon size={40} strokeWidth={1.6} className="animate-spin text-brand-500" aria-hidden="true" />
        <h1 className="mt-6 text-[17px] font-extrabold tracking-[-0.02em] text-ink">Creating your guide</h1>
        <p className="mt-1.5 text-[12.5px] text-ink-2" data-field="saving-status">
          {uploads > 0 ? `Finishing ${counted(uploads, "upload")}…` : "Assembling steps…"}
        </p>
      </div>
    );
  }

  const header = counted(snapshot.stepCount, "step") + (snapshot.pendingUploads > 0 ? ` · ${snapshot.pendingUploads} still uploading` : "");

  return (
    <div className="flex h-full flex-col px-5 pb-4" data-part="save-form">
      <header className="mb-4 flex items-center gap-2">
        <button
          type="button"
          aria-label="Keep recording"
          className="press flex size-8 shrink-0 items-center justify-center rounded-[8px] text-ink-3 hover:bg-surface-2 hover:text-ink"
          onClick={keepRecording}
        >
          <ArrowLeftIcon size={16} strokeWidth={1.9} aria-hidden="true" />
        </button>
        <div>
          <h1 className="text-[16px] font-extrabold tracking-[-0.02em] text-ink">Save guide</h1>
          <p className="tnum text-[11.5px] font-medium text-ink-3" data-field="save-header">
            {header}
          </p>
        </div>
      </header>

      <div className="scroll-slim flex min-h-0 flex-1 flex-col gap-5 overflow-y-auto">
        <TextField
          label="Title"
          placeholder="e.g. How to invite your team"
          autoFocus
          value={title}
          error={titleError}
          onChange={(event) => {
            setTitle(event.target.value);
            setTitleError(null);
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              void createGuide();
            }
          }}
        />
        <div className="card divide-y divide-line px-4">
          {workspace ? (
            <SaveRow icon={BuildingIcon} title="Workspace" line={<span className="block truncate">{workspace.name}</span>} />
          ) : null}
          <SaveRow
            icon={GlobeIcon}
            title="Public access"
            line="Anyone with the link can view"
            action={
              <ToggleSwitch
                label="Public access"
                checked={access.isPublic}
                onChange={(isPublic) => setAccess(applyAccessRule({ ...access, isPublic }))}
              />
            }
          />
          <div className="py-3.5">
            <SaveRow icon={PeopleIcon} title="Team access" line="What teammates can do" bare />
            <SegmentedControl
              label="Team access"
              className="mt-3"
              options={teamAccessOptions(access.isPublic)}
              value={access.teamAccess}
              onChange={(teamAccess) => setAccess(applyAccessRule({ ...access, teamAccess }))}
            />
          </div>
        </div>
      </div>

      <div className="mt-4 flex flex-col gap-2">
        <Button size="lg" className="w-full" onClick={() => void createGuide()}>
          Create guide
        </Button>
        <div className="flex gap-2">
          <Button variant="secondary" className="flex-1" onClick={keepRecording}>
            Keep recording
          </Button>
          <Button
            variant="danger"
            className={cn("flex-1", confirmingDiscard && "bg-danger/14")}
            icon={<TrashIcon size={14} aria-hidden="true" />}
            onClick={discard}
          >
            {confirmingDiscard ? `Discard ${counted(snapshot.stepCount, "step")}?` : "Discard"}
          </Button>
        </div>
      </div>
    </div>
  );
}

interface SaveRowProps {
  icon: Icon;
  title: string;
  line: ReactNode;
  action?: ReactNode;
  bare?: boolean;
}

function SaveRow({ icon: RowIcon, title, line, action, bare }: SaveRowProps) {
  return (
    <div className={bare ? "flex items-center gap-3" : "flex items-center gap-3 py-3.5"}>
      <span className="flex size-8 shrink-0 items-center justify-center rounded-[8px] bg-surface-2 text-ink-2">
        <RowIcon size={15} strokeWidth={1.9} aria-hidden="true" />
      </span>
      <div className="min-w-0 flex-1">
        <p className="text-[12.5px] font-bold text-ink">{title}</p>
        <div className="text-[11.5px] text-ink-2">{line}</div>
      </div>
      {action}
    </div>
  );
}
