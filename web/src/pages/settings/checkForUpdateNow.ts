// "Check now": asks the updater at once, whatever the capture is doing, and installs what it finds
// without asking.
import { checkForUpdate, invokeCommand } from "../../bridge";
import { installAndRelaunch, packagedOnlyText } from "../shared/updates";

export const translocatedText = "Move Tarnwick Desktop into your Applications folder first, then check again.";
export const unreachableText = "Couldn't reach the update server. Please try again later.";
export const latestText = "You're on the latest version.";

export interface CheckNowHooks {
  hasBridge: boolean;
  notify: (text: string) => void;
  setBusy: (busy: boolean) => void;
}

export async function checkForUpdateNow({ hasBridge, notify, setBusy }: CheckNowHooks): Promise<void> {
  let translocated: boolean;
  try {
    translocated = await invokeCommand("is_translocated");
  } catch {
    return;
  }
  if (translocated) {
    notify(translocatedText);
    return;
  }
  if (!hasBridge) {
    notify(packagedOnlyText);
    return;
  }
  setBusy(true);
  try {
    let update;
    try {
      update = await checkForUpdate();
    } catch (error) {
      console.error("update check failed", error);
      notify(unreachableText);
      return;
    }
    if (!update) {
      notify(latestText);
      return;
    }
    notify(`Update ${update.version} available — downloading…`);
    await installAndRelaunch(update).catch((text: string) => notify(text));
  } finally {
    setBusy(false);
  }
}
