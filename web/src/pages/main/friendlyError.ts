// The wording of an error for the user: the two codes the program reports get a sentence of their
// own (found anywhere inside the text), every other text is shown as it came.
import { errorCodes, errorText } from "../../contract/errors";

export const signInToRecordText = "Sign in to start recording.";
export const needsPermissionsText = "Tarnwick needs Accessibility and Screen Recording permissions.";
export const somethingWentWrongText = "Something went wrong";

export function friendlyError(error: unknown): string {
  const text = error === null || error === undefined ? "" : errorText(error);
  if (text === "") return somethingWentWrongText;
  if (text.includes(errorCodes.notSignedIn)) return signInToRecordText;
  if (text.includes(errorCodes.missingPermissions)) return needsPermissionsText;
  return text;
}
