// The root of every window's page: picks the page from the URL hash, swaps it in place when the hash
// changes, and wraps it in the page-wide animation settings.
import { useEffect, useState, type ComponentType } from "react";

import { noAnimation as noAnimationFlag } from "./flags";
import { PageMotion } from "./PageMotion";
import { MainWindow } from "./pages/main/MainWindow";
import { BorderPage } from "./pages/overlays/BorderPage";
import { CountdownPage } from "./pages/overlays/CountdownPage";
import { SelectorPage } from "./pages/selector/SelectorPage";
import { currentRoute, type Route } from "./routes";

export interface PageProps {
  /** The URL hash the page was chosen from; the overlay pages read their parameters from it. */
  hash: string;
}

export const routePages: Record<Route, ComponentType<PageProps>> = {
  main: MainWindow,
  selector: SelectorPage,
  border: BorderPage,
  countdown: CountdownPage,
};

export interface AppRootProps {
  noAnimation?: boolean;
}

export function AppRoot({ noAnimation = noAnimationFlag }: AppRootProps) {
  const [hash, setHash] = useState(() => window.location.hash);
  useEffect(() => {
    const follow = () => setHash(window.location.hash);
    window.addEventListener("hashchange", follow);
    return () => window.removeEventListener("hashchange", follow);
  }, []);
  const route = currentRoute(hash);
  const Page = routePages[route];
  return (
    <PageMotion noAnimation={noAnimation}>
      <Page key={route} hash={hash} />
    </PageMotion>
  );
}
