// Error texts that the pages recognise as codes. A code counts anywhere inside an error text, so a code
// wrapped in a longer text (as the preview's rejections are) still counts.
export const errorCodes = {
  notSignedIn: "not_signed_in",
  missingPermissions: "missing_permissions",
} as const;

export type ErrorCode = (typeof errorCodes)[keyof typeof errorCodes];

export function hasErrorCode(error: unknown, code: ErrorCode): boolean {
  return errorText(error).includes(code);
}

/** The text of a rejection: commands reject with the program's error text. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  if (error && typeof error === "object" && typeof (error as { message?: unknown }).message === "string") {
    return (error as { message: string }).message;
  }
  return String(error);
}
