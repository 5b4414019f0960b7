// The main window's resting page: start a capture of a display, open the region selector, start or
// delete a saved area; the display picker, the shortcut hints and the version.
import { useEffect, useState } from "react";

import { invokeCommand } from "../../bridge";
import type { HomeContext, SavedRegion } from "../../contract/records";
import { shortcutLabels } from "../../flags";
import { BrandMark, KeyCap, SectionLabel } from "../../theme/controls";
import { AppWindowIcon, ChevronDownIcon, MonitorIcon, ScanIcon, SlidersIcon } from "../../theme/icons";
import { defaultDisplay, displayLabel, keptDisplay } from "./displayChoice";
import { SavedAreaList } from "./SavedAreaList";
import { routeStartError } from "./startErrors";

export interface HomePageProps {
  context: HomeContext;
  refreshContext: () => Promise<HomeContext>;
  onOpenSettings: () => void;
  onSignInRequired: () => void;
  onPermissionsRequired: () => void;
  notify: (text: string) => void;
}

export function HomePage({
  context,
  refreshContext,
  onOpenSettings,
  onSignInRequired,
  onPermissionsRequired,
  notify,
}: HomePageProps) {
  const { displays, selectedDisplay } = context;
  const [chosen, setChosen] = useState<number | null>(() => defaultDisplay(displays, selectedDisplay));
  const [areas, setAreas] = useState<SavedRegion[]>(context.savedRegions);

  useEffect(() => {
    setChosen((choice) => keptDisplay(choice, displays, selectedDisplay));
  }, [displays, selectedDisplay, chosen]);
  useEffect(() => setAreas(context.savedRegions), [context.savedRegions]);

  const routes = { onSignInRequired, onPermissionsRequired, notify };
  const start = (promise: Promise<unknown>) => promise.catch((error: unknown) => routeStartError(error, routes));

  const deleteArea = (name: string) => {
    invokeCommand("delete_saved_region", { name }).then(
      (remaining) => {
        setAreas(remaining);
        refreshContext().catch(() => {});
      },
      () => {},
    );
  };

  return (
    <div className="flex h-full flex-col px-5 pb-4" data-part="home">
      <header className="flex items-center justify-between">
        <BrandMark />
        <button
          type="button"
          aria-label="Settings"
          className="press flex size-8 items-center justify-center rounded-[8px] text-ink-3 hover:bg-surface-2 hover:text-ink"
          onClick={onOpenSettings}
        >
          <SlidersIcon size={16} aria-hidden="true" />
        </button>
      </header>

      <button
        type="button"
        data-part="full-screen-tile"
        className="press group bg-brand-gradient relative mt-5 flex w-full items-center gap-3 overflow-hidden rounded-[16px] p-4 text-left shadow-[0_4px_20px_rgba(113,54,221,0.35)] hover:brightness-108"
        onClick={() => void start(invokeCommand("start_full_screen", { displayId: chosen }))}
      >
        <span
          aria-hidden="true"
          className="pointer-events-none absolute -top-10 -right-6 size-32 rounded-full bg-white/10 blur-2xl transition-transform duration-300 group-hover:scale-125"
        />
        <span className="flex size-10 shrink-0 items-center justify-center rounded-[12px] bg-white/15 text-white">
          <MonitorIcon size={19} aria-hidden="true" />
        </span>
        <span className="min-w-0 flex-1">
          <span className="block text-[14px] font-bold text-white">Record full screen</span>
          <span className="block text-[11.5px] text-white/80">Every click becomes a step</span>
        </span>
        <span data-shortcut="start" className="rounded-[6px] bg-white/15 px-1.5 py-0.5 text-[10.5px] font-bold text-white/85">
          {shortcutLabels.start}
        </span>
      </button>

      <button
        type="button"
        data-part="area-tile"
        className="press card mt-2.5 flex w-full items-center gap-3 p-4 text-left hover:bg-surface-2"
        onClick={() => void start(invokeCommand("open_region_selector", { displayId: chosen }))}
      >
        <span className="tile-brand flex size-10 shrink-0 items-center justify-center rounded-[12px]">
          <ScanIcon size={19} aria-hidden="true" />
        </span>
        <span className="min-w-0 flex-1">
          <span className="block text-[14px] font-bold text-ink">Select area or window</span>
          <span className="block text-[11.5px] text-ink-2">Draw a region or snap to an app</span>
        </span>
        <AppWindowIcon size={16} className="text-ink-3" aria-hidden="true" />
      </button>

      {displays.length > 1 ? (
        <div className="mt-5">
          <SectionLabel>Display</SectionLabel>
          <div className="relative mt-2">
            <select
              aria-label="Display"
              value={chosen ?? ""}
              onChange={(event) => setChosen(Number(event.target.value))}
              className="h-9 w-full appearance-none rounded-[10px] border border-line-strong bg-surface pr-8 pl-3 text-[12.5px] font-semibold text-ink outline-none focus:ring-2 focus:ring-brand-500/25"
            >
              {displays.map((display) => (
                <option key={display.id} value={display.id}>
                  {displayLabel(display)}
                </option>
              ))}
            </select>
            <ChevronDownIcon
              size={14}
              aria-hidden="true"
              className="pointer-events-none absolute top-1/2 right-2.5 -translate-y-1/2 text-ink-3"
            />
          </div>
        </div>
      ) : null}

      {areas.length > 0 ? (
        <div className="mt-5 flex min-h-0 flex-1 flex-col">
          <SectionLabel>Saved areas</SectionLabel>
          <div className="mt-2 flex min-h-0 flex-1 flex-col">
            <SavedAreaList
              areas={areas}
              onStart={(name) => void start(invokeCommand("start_saved_region", { name }))}
              onDelete={deleteArea}
            />
          </div>
        </div>
      ) : (
        <div className="flex-1" />
      )}

      <footer className="mt-4 flex items-center justify-between border-t border-line pt-3">
        <span className="flex items-center gap-1.5 text-[11px] text-ink-3">
          <KeyCap data-shortcut="save">{shortcutLabels.save}</KeyCap>
          to finish a capture
        </span>
        <span className="text-[10.5px] font-semibold text-ink-3" data-field="version">{`v${context.version}`}</span>
      </footer>
    </div>
  );
}
