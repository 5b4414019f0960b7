// Installing a found update and restarting into it, shared by the banner's "Restart to update" and the
// settings page's "Check now".
import { relaunch, type Update } from "../../bridge";

export const installFailedText = "Couldn't install that update. Please try again.";
export const packagedOnlyText = "Updates only work in the packaged app.";

/** Resolves once the restart is under way; on failure logs it and rejects with the text to show. */
export async function installAndRelaunch(update: Update): Promise<void> {
  try {
    await update.downloadAndInstall();
    await relaunch();
  } catch (error) {
    console.error("update install failed", error);
    throw installFailedText;
  }
}
