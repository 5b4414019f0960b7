// The border around the recorded area: a turning ring just outside it and a badge inside its top-right
// corner ("REC", the step count, or "Paused"), following "app:state". It invokes no command.
import { useEffect, useState } from "react";

import type { PageProps } from "../../AppRoot";
import { listenEvent } from "../../bridge";
import type { RecorderSnapshot } from "../../contract/records";
import { borderParams } from "../../routes";
import { cn } from "../../theme/cn";

export function borderStatus(snapshot: RecorderSnapshot | null): string {
  if (snapshot?.phase === "paused") return "Paused";
  const count = snapshot?.stepCount ?? 0;
  if (count === 0) return "REC";
  return count === 1 ? "1 step" : `${count} steps`;
}

export function BorderPage({ hash }: PageProps) {
  const [{ pad, showRing }] = useState(() => borderParams(hash));
  const [snapshot, setSnapshot] = useState<RecorderSnapshot | null>(null);
  useEffect(() => listenEvent("app:state", (next) => setSnapshot(next)), []);
  const paused = snapshot?.phase === "paused";

  return (
    <main
      className="pointer-events-none relative h-full overflow-hidden"
      data-page="border"
      data-pad={pad}
      data-ring={showRing ? "on" : "off"}
      data-paused={paused || undefined}
    >
      {showRing ? (
        <div className={cn("absolute", !paused && "tk-ring-glow")} style={{ inset: pad - 3 }}>
          <div
            data-part="ring"
            className={cn(
              "tk-ring-band size-full rounded-[16px] p-[3px]",
              paused ? "tk-ring-paused" : "tk-ring-turning animate-border-rotate",
            )}
          />
        </div>
      ) : null}
      <div
        data-part="badge"
        className="absolute flex items-center gap-2 rounded-full bg-[rgba(15,10,30,0.82)] py-1.5 pr-3.5 pl-3 shadow-[0_4px_18px_rgba(0,0,0,0.35)] backdrop-blur-md"
        style={{ top: pad + 10, right: pad + 10 }}
      >
        <span
          aria-hidden="true"
          className={cn("size-2 rounded-full", paused ? "bg-white/45" : "animate-pulse-dot bg-[#FF4D55]")}
        />
        <span className="tnum text-[12px] font-bold tracking-[0.025em] text-white" data-field="status">
          {borderStatus(snapshot)}
        </span>
      </div>
    </main>
  );
}
