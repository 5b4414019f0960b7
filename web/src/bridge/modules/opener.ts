// The URL opener page module: opens an address in the user's default browser.
import type { Core } from "./core";

export interface OpenerModule {
  openUrl(url: string): Promise<void>;
}

export function createOpenerModule(core: Core): OpenerModule {
  return {
    async openUrl(url) {
      await core.invoke("plugin:opener|open_url", { url });
    },
  };
}
