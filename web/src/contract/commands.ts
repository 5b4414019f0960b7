// The program's own commands: name → JSON arguments (keyed by name) and the JSON answer. All are answered
// by the program's command dispatcher; a command without arguments is sent an empty object and a
// command that answers nothing answers null.
import type {
  GuideDefaults,
  HomeContext,
  PermissionKind,
  Permissions,
  RecorderSnapshot,
  SavedRegion,
  SelectorChoice,
  SelectorContext,
  TeamAccess,
  Workspace,
} from "./records";

type NoArgs = Record<string, never>;

export interface CommandMap {
  home_context: { args: NoArgs; result: HomeContext };
  snapshot: { args: NoArgs; result: RecorderSnapshot };
  is_translocated: { args: NoArgs; result: boolean };
  begin_browser_sign_in: { args: NoArgs; result: null };
  current_workspace: { args: NoArgs; result: Workspace | null };
  sign_out: { args: NoArgs; result: null };
  get_permissions: { args: NoArgs; result: Permissions };
  request_permission: { args: { kind: PermissionKind }; result: null };
  open_permission_settings: { args: { kind: PermissionKind }; result: null };
  start_full_screen: { args: { displayId: number | null }; result: null };
  open_region_selector: { args: { displayId: number | null }; result: null };
  start_saved_region: { args: { name: string }; result: null };
  delete_saved_region: { args: { name: string }; result: SavedRegion[] };
  pause_capture: { args: NoArgs; result: null };
  resume_capture: { args: NoArgs; result: null };
  discard_capture: { args: NoArgs; result: null };
  request_save: { args: NoArgs; result: null };
  cancel_save: { args: NoArgs; result: null };
  get_guide_defaults: { args: NoArgs; result: GuideDefaults };
  set_guide_defaults: { args: { isPublic: boolean; teamAccess: TeamAccess }; result: null };
  set_tray_visible: { args: { visible: boolean }; result: null };
  /** Answers the created guide's address; the pages read it from "app:guide-created" instead. */
  save_guide: { args: { title: string; isPublic: boolean; teamAccess: TeamAccess }; result: string };
  /** Answers the countdown's deadline in milliseconds since the Unix epoch. */
  countdown_begin: { args: { secs: number }; result: number };
  selector_context: { args: NoArgs; result: SelectorContext };
  selector_confirm: { args: { choice: SelectorChoice }; result: null };
  selector_cancel: { args: NoArgs; result: null };
  // The four commands of the program that no page calls.
  armed_record: { args: NoArgs; result: Record<string, never> | null };
  clear_armed_record: { args: NoArgs; result: null };
  start_last_region: { args: NoArgs; result: null };
  hide_main_window: { args: NoArgs; result: null };
}

export type CommandName = keyof CommandMap;
export type CommandArgs<K extends CommandName> = CommandMap[K]["args"];
export type CommandResult<K extends CommandName> = CommandMap[K]["result"];

/** The 26 commands that the pages call. */
export const pageCommands = [
  "home_context",
  "snapshot",
  "is_translocated",
  "begin_browser_sign_in",
  "get_permissions",
  "request_permission",
  "open_permission_settings",
  "start_full_screen",
  "open_region_selector",
  "start_saved_region",
  "delete_saved_region",
  "pause_capture",
  "resume_capture",
  "discard_capture",
  "request_save",
  "cancel_save",
  "get_guide_defaults",
  "current_workspace",
  "save_guide",
  "set_guide_defaults",
  "sign_out",
  "set_tray_visible",
  "selector_context",
  "selector_confirm",
  "selector_cancel",
  "countdown_begin",
] as const satisfies readonly CommandName[];

/** All 30 commands of the program. */
export const programCommands = [
  ...pageCommands,
  "armed_record",
  "clear_armed_record",
  "start_last_region",
  "hide_main_window",
] as const satisfies readonly CommandName[];
