// The guide's address as shown on its button: without its first "https://www.", wherever it stands.
const dropped = "https://www.";

export function shortAddress(url: string): string {
  return url.replace(dropped, "");
}
