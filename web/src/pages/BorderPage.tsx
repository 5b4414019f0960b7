// Placeholder of the border overlay until it is built: a frame around the recorded area, "pad" pixels in
// from the window's edge, and the step count (or "Paused") from "app:state". It invokes no command.
import { useEffect, useState } from "react";

import type { PageProps } from "../AppRoot";
import { listenEvent } from "../bridge";
import type { RecorderSnapshot } from "../contract/records";
import { borderParams } from "../routes";
import { counted } from "../text";

export function BorderPage({ hash }: PageProps) {
  const { pad, showRing } = borderParams(hash);
  const [snapshot, setSnapshot] = useState<RecorderSnapshot | null>(null);
  useEffect(() => listenEvent("app:state", (next) => setSnapshot(next)), []);
  const paused = snapshot?.phase === "paused";
  return (
    <main className="relative h-full" data-page="border" data-pad={pad} data-ring={showRing ? "on" : "off"}>
      <div
        className="absolute rounded-[10px] border-2 border-brand-500"
        style={{ inset: Math.max(0, pad - 2), borderStyle: showRing ? "solid" : "dashed" }}
      />
      <div
        className="tnum absolute top-1 left-1/2 -translate-x-1/2 rounded-full bg-brand-500 px-2.5 text-[11px] leading-5 font-semibold text-white"
        data-field="status"
      >
        {paused ? "Paused" : counted(snapshot?.stepCount ?? 0, "step")}
      </div>
    </main>
  );
}
