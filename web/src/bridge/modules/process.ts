// The process page module: restarts the program (after an update is installed) or ends it.
import type { Core } from "./core";

export interface ProcessModule {
  relaunch(): Promise<void>;
  exit(code?: number): Promise<void>;
}

export function createProcessModule(core: Core): ProcessModule {
  return {
    async relaunch() {
      await core.invoke("plugin:process|restart", {});
    },
    async exit(code = 0) {
      await core.invoke("plugin:process|exit", { code });
    },
  };
}
