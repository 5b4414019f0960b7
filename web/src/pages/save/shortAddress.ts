// The guide's address as shown on its button: without a leading "https://www.".
const prefix = "https://www.";

export function shortAddress(url: string): string {
  return url.startsWith(prefix) ? url.slice(prefix.length) : url;
}
