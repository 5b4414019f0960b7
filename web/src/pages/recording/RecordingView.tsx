// The main window while a capture runs: its phase, the step count, the steps newest first, and Pause or
// Resume, Discard and Save capture. Every change goes through a command; the next snapshot shows it.
import { useLayoutEffect, useRef } from "react";

import { invokeCommand } from "../../bridge";
import type { RecorderSnapshot } from "../../contract/records";
import { shortcutLabels } from "../../flags";
import { cn } from "../../theme/cn";
import { Button, KeyCap } from "../../theme/controls";
import { CheckIcon, PauseIcon, PlayIcon, TrashIcon } from "../../theme/icons";

/** Within this many pixels of the top the list follows the newest step. */
export const followThreshold = 24;

type CaptureCommand = "pause_capture" | "resume_capture" | "discard_capture" | "request_save";

// Not waited for: the outcome comes back as the next "app:state".
const send = (name: CaptureCommand) => void invokeCommand(name).catch(() => {});

export function RecordingView({ snapshot }: { snapshot: RecorderSnapshot }) {
  const { phase, stepCount, steps } = snapshot;
  const paused = phase === "paused";
  const list = useRef<HTMLOListElement>(null);
  const followNewest = useRef(true);

  useLayoutEffect(() => {
    if (followNewest.current && list.current) list.current.scrollTop = 0;
  }, [stepCount]);

  return (
    <div className="flex h-full flex-col px-5 pb-4" data-part="recording">
      <div className="mt-2 flex justify-center">
        <span
          data-part="phase-badge"
          className={cn(
            "flex items-center gap-2 rounded-full px-3 py-1.5 text-[11.5px] font-bold tracking-[0.08em] uppercase",
            paused ? "bg-surface-2 text-ink-2" : "bg-danger/10 text-danger",
          )}
        >
          <span
            aria-hidden="true"
            className={cn("size-2 rounded-full", paused ? "bg-ink-3" : "animate-pulse-dot bg-danger")}
          />
          {paused ? "Paused" : "Recording"}
        </span>
      </div>
      <p className="tnum mt-5 text-center text-[64px] leading-none font-extrabold tracking-[-0.04em] text-ink" data-field="step-count">
        {stepCount}
      </p>
      <p className="mt-1 text-center text-[12.5px] font-medium text-ink-2">{`step${stepCount === 1 ? "" : "s"} captured`}</p>

      <ol
        ref={list}
        data-part="steps"
        className="scroll-slim mt-6 mb-3 flex min-h-0 flex-1 flex-col gap-1.5 overflow-y-auto"
        onScroll={(event) => {
          followNewest.current = event.currentTarget.scrollTop < followThreshold;
        }}
      >
        {stepCount === 0 ? (
          <li className="mx-auto max-w-[250px] pt-4 text-center text-[12px] leading-relaxed text-ink-3">
            Start walking through your workflow and we'll start writing the guide for you
          </li>
        ) : (
          [...steps].reverse().map((step) => (
            <li
              key={step.index}
              className="flex shrink-0 items-center gap-2.5 rounded-[10px] border border-line bg-surface px-3 py-2"
            >
              <span className="tile-brand tnum flex size-5 shrink-0 items-center justify-center rounded-[6px] text-[10.5px] font-bold">
                {step.index + 1}
              </span>
              <span className="min-w-0 flex-1 truncate text-[12px] font-medium text-ink-2">{step.description}</span>
            </li>
          ))
        )}
      </ol>

      <div className="flex gap-3">
        <Button
          variant="secondary"
          className="flex-1"
          icon={paused ? <PlayIcon size={14.5} aria-hidden="true" /> : <PauseIcon size={14.5} aria-hidden="true" />}
          onClick={() => send(paused ? "resume_capture" : "pause_capture")}
        >
          {paused ? "Resume" : "Pause"}
        </Button>
        <Button
          variant="danger"
          className="flex-1"
          icon={<TrashIcon size={14.5} aria-hidden="true" />}
          onClick={() => send("discard_capture")}
        >
          Discard
        </Button>
      </div>
      <Button
        size="lg"
        className="mt-3 w-full"
        disabled={stepCount === 0}
        icon={<CheckIcon size={16} strokeWidth={2.4} aria-hidden="true" />}
        onClick={() => send("request_save")}
      >
        Save capture
      </Button>
      <p className="mt-3 flex items-center justify-center gap-1.5 pt-1 text-[11px] font-medium text-ink-3">
        <KeyCap data-shortcut="save">{shortcutLabels.save}</KeyCap>
        finishes from anywhere
      </p>
    </div>
  );
}
