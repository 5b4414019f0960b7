// Start of a page, the same in every window: the style sheet, the page flags and the bridge (or the
// preview back end when there is no bridge) come first, then AppRoot mounts into "root".
import "./theme/index.css";
import "./bridge";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { AppRoot } from "./AppRoot";

const root = document.getElementById("root");
if (!root) throw new Error('The entry document has no element "root"');
createRoot(root).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
