// The updater page module: asks the program's updater for a newer version and downloads and installs
// the one it found. The release manifest, the version comparison and the signature check are the
// program's.
import type { Core } from "./core";

/** What "plugin:updater|check" answers when there is an update. */
export interface UpdateRecord {
  /** The update's resource id in the program. */
  rid: number;
  version: string;
  currentVersion?: string;
  date?: string | null;
  body?: string | null;
}

export interface Update {
  readonly version: string;
  readonly currentVersion?: string;
  readonly date?: string | null;
  readonly body?: string | null;
  /** Downloads and installs the update; `onProgress` gets the program's progress messages, if any. */
  downloadAndInstall(onProgress?: (message: unknown) => void): Promise<void>;
  /** Lets the program forget the update. */
  close(): Promise<void>;
}

export interface UpdaterModule {
  /** Resolves with null when there is no update. */
  check(): Promise<Update | null>;
}

function isUpdateRecord(value: unknown): value is UpdateRecord {
  if (!value || typeof value !== "object") return false;
  const record = value as Partial<UpdateRecord>;
  return typeof record.rid === "number" && typeof record.version === "string";
}

export function createUpdaterModule(core: Core): UpdaterModule {
  return {
    async check() {
      const answer = await core.invoke("plugin:updater|check", {});
      if (answer === null || answer === undefined) return null;
      if (!isUpdateRecord(answer)) throw "The updater's answer is not an update";
      const { rid } = answer;
      return {
        version: answer.version,
        currentVersion: answer.currentVersion,
        date: answer.date,
        body: answer.body,
        async downloadAndInstall(onProgress) {
          const channel = core.createChannel(onProgress);
          try {
            await core.invoke("plugin:updater|download_and_install", { onEvent: channel.id, rid });
          } finally {
            channel.close();
          }
        },
        async close() {
          await core.invoke("plugin:resources|close", { rid });
        },
      };
    },
  };
}
