import "@testing-library/jest-dom/vitest";

import { cleanup } from "@testing-library/react";
import { afterEach, vi } from "vitest";

// jsdom has no media queries; the animation library asks for the reduced-motion preference.
if (!window.matchMedia) {
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      onchange: null,
      addListener: () => {},
      removeListener: () => {},
      addEventListener: () => {},
      removeEventListener: () => {},
      dispatchEvent: () => false,
    }) as MediaQueryList;
}

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

// jsdom runs no animation frames to the end: leaving elements go at once, so tests see what stays.
vi.mock("motion/react", async (importOriginal) => {
  const actual = await importOriginal<typeof import("motion/react")>();
  const { createElement, Fragment } = await import("react");
  return {
    ...actual,
    AnimatePresence: ({ children }: { children?: import("react").ReactNode }) => createElement(Fragment, null, children),
  };
});
