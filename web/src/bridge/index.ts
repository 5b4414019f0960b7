// The page's one connection to the program, bound to this window. Pages import the calls from here.
import { isMac } from "../flags";
import { createPreviewBackend } from "../preview/PreviewBackend";
import { createPageApi } from "./api";
import type { BridgeHost } from "./host";

export const pageApi = createPageApi({
  host: window as unknown as BridgeHost,
  createPreview: () => createPreviewBackend({ search: window.location.search, isMac }),
});

export const invokeCommand = pageApi.invokeCommand;
export const listenEvent = pageApi.listenEvent;
export const openExternal = pageApi.openExternal;
export const checkForUpdate = pageApi.checkForUpdate;
export const relaunch = pageApi.relaunch;
export const startWindowDrag = pageApi.startWindowDrag;

export type { PageApi } from "./api";
export type { Update } from "./modules/updater";
