// Placeholder of the region selector until it is built: names the selector's display and lets the
// user cancel, which closes the selector window.
import { useEffect, useState } from "react";

import type { PageProps } from "../AppRoot";
import { invokeCommand } from "../bridge";
import { errorText } from "../contract/errors";
import type { SelectorContext } from "../contract/records";
import { Button } from "../theme/controls";

export function SelectorPage(_props: PageProps) {
  const [context, setContext] = useState<SelectorContext | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    invokeCommand("selector_context").then(
      (answer) => live && setContext(answer),
      (reason) => live && setError(errorText(reason)),
    );
    return () => {
      live = false;
    };
  }, []);
  return (
    <main className="flex h-full items-center justify-center bg-black/35" data-page="selector">
      <div className="card flex flex-col items-center gap-3 px-6 py-5 text-center">
        <p className="text-[13px] font-semibold" data-field="display">
          {context?.display?.name ?? "Select an area"}
        </p>
        {error ? <p className="text-[11.5px] font-medium text-danger">{error}</p> : null}
        <Button variant="secondary" size="sm" onClick={() => void invokeCommand("selector_cancel").catch(() => {})}>
          Cancel
        </Button>
      </div>
    </main>
  );
}
