// The saved areas: a click on a row starts a capture of that area; its delete button removes it.
import type { SavedRegion } from "../../contract/records";
import { ScanIcon, TrashIcon } from "../../theme/icons";

export interface SavedAreaListProps {
  areas: SavedRegion[];
  onStart: (name: string) => void;
  onDelete: (name: string) => void;
}

export function SavedAreaList({ areas, onStart, onDelete }: SavedAreaListProps) {
  return (
    <ul className="scroll-slim flex min-h-0 flex-1 flex-col gap-1.5 overflow-y-auto" data-part="saved-areas">
      {areas.map((area) => (
        <li
          key={area.name}
          className="group flex items-center gap-2 rounded-[10px] border border-line bg-surface px-3 py-2 hover:border-line-strong"
        >
          <button
            type="button"
            className="flex min-w-0 flex-1 items-center gap-2.5 text-left"
            onClick={() => onStart(area.name)}
          >
            <span className="flex size-6 shrink-0 items-center justify-center rounded-[6px] bg-surface-2 text-ink-2">
              <ScanIcon size={12.5} aria-hidden="true" />
            </span>
            <span className="min-w-0 flex-1 truncate text-[12.5px] font-semibold text-ink">{area.name}</span>
            <span className="tnum shrink-0 text-[11px] text-ink-3">{`${Math.round(area.rect.w)}×${Math.round(area.rect.h)}`}</span>
          </button>
          <button
            type="button"
            aria-label={`Delete ${area.name}`}
            className="press flex size-6 shrink-0 items-center justify-center rounded-[6px] text-ink-3 opacity-0 group-hover:opacity-100 hover:bg-danger/12 hover:text-danger focus-visible:opacity-100"
            onClick={() => onDelete(area.name)}
          >
            <TrashIcon size={13} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}
