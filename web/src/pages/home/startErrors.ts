// Where a failed capture start goes: a missing sign-in opens the sign-in dialog, missing permissions the
// permissions page, anything else becomes a notice.
import { errorCodes, hasErrorCode } from "../../contract/errors";
import { friendlyError } from "../main/friendlyError";

export interface StartErrorRoutes {
  onSignInRequired: () => void;
  onPermissionsRequired: () => void;
  notify: (text: string) => void;
}

export function routeStartError(error: unknown, routes: StartErrorRoutes): void {
  if (error !== null && error !== undefined && hasErrorCode(error, errorCodes.notSignedIn)) {
    routes.onSignInRequired();
  } else if (error !== null && error !== undefined && hasErrorCode(error, errorCodes.missingPermissions)) {
    routes.onPermissionsRequired();
  } else {
    routes.notify(friendlyError(error));
  }
}
