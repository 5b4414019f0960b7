// Renders a page the way AppRoot does, with animations reduced to their end states.
import { act, render } from "@testing-library/react";
import type { ReactElement } from "react";

import { PageMotion } from "../../../src/PageMotion";
import { flush } from "./fake-backend";

export function renderPage(page: ReactElement) {
  const wrap = (ui: ReactElement) => <PageMotion noAnimation>{ui}</PageMotion>;
  const view = render(wrap(page));
  return { ...view, rerender: (ui: ReactElement) => view.rerender(wrap(ui)) };
}

/** Lets answered calls and their state updates land. */
export async function settled(): Promise<void> {
  await act(async () => {
    await flush();
  });
}

/** Advances the fake clock inside act, letting promises settle on the way. */
export async function advance(ms: number): Promise<void> {
  const { vi } = await import("vitest");
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}
