// The offer of a downloaded-ready update, between the drag strip and the page.
import { Button } from "../../theme/controls";

export interface UpdateBannerProps {
  version: string;
  installing: boolean;
  onRestart: () => void;
}

export function UpdateBanner({ version, installing, onRestart }: UpdateBannerProps) {
  return (
    <div className="shrink-0 px-4 pb-2.5">
      <div
        data-part="update-banner"
        className="card flex items-center gap-3 rounded-[12px] py-2 pr-2 pl-3.5 shadow-[0_6px_20px_rgba(15,10,35,0.12)]"
      >
        <span aria-hidden="true" className="size-2 shrink-0 rounded-full bg-brand-500" />
        <span className="min-w-0 flex-1 text-[12.5px] font-medium text-ink">{`Version ${version} is ready`}</span>
        <Button size="sm" className="h-7" loading={installing} onClick={onRestart}>
          Restart to update
        </Button>
      </div>
    </div>
  );
}
