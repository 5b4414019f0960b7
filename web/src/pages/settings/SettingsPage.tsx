// Settings: the account, the workspace, the defaults of new guides, the status icon, the version and
// the update check, and the product's web site.
import { useEffect, useState, type ReactNode } from "react";

import { invokeCommand, listenEvent, openExternal } from "../../bridge";
import { errorText } from "../../contract/errors";
import type { HomeContext, Workspace } from "../../contract/records";
import { hasBridge } from "../../flags";
import { Button, SectionLabel, SegmentedControl, ToggleSwitch } from "../../theme/controls";
import {
  ArrowLeftIcon,
  BuildingIcon,
  GlobeIcon,
  LoaderIcon,
  PeopleIcon,
  PersonIcon,
  RefreshIcon,
  type Icon,
} from "../../theme/icons";
import { applyAccessRule, teamAccessOptions, teamAccessText, type GuideAccess } from "../shared/teamAccess";
import { checkForUpdateNow } from "./checkForUpdateNow";
import { contactLink, siteDomain, siteLink } from "./siteLinks";
import { trayRowTexts } from "./trayRow";

export interface SettingsPageProps {
  context: HomeContext;
  refreshContext: () => Promise<HomeContext>;
  onBack: () => void;
  notify: (text: string) => void;
}

export function SettingsPage({ context, refreshContext, onBack, notify }: SettingsPageProps) {
  const [signingIn, setSigningIn] = useState(false);
  const [switching, setSwitching] = useState(false);
  const [signInPending, setSignInPending] = useState(false);
  const [checking, setChecking] = useState(false);
  const [workspace, setWorkspace] = useState<Workspace | null>(null);
  const [trayShown, setTrayShown] = useState(context.showTrayIcon);
  const [access, setAccess] = useState<GuideAccess>({
    isPublic: context.defaultIsPublic,
    teamAccess: teamAccessText(context.defaultTeamAccess),
  });
  const account = context.account;

  // Every context answer counts as a change of the account.
  useEffect(() => {
    if (!account) {
      setWorkspace(null);
      return;
    }
    let live = true;
    invokeCommand("current_workspace").then(
      (answer) => live && setWorkspace(answer),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [context, account]);

  useEffect(() => {
    let live = true;
    const stops = [
      listenEvent("app:auth-pending", () => setSignInPending(true)),
      listenEvent("app:signed-in", () => {
        invokeCommand("current_workspace")
          .then((answer) => live && setWorkspace(answer))
          .catch(() => {})
          .finally(() => live && setSignInPending(false));
      }),
      listenEvent("app:error", () => setSignInPending(false)),
    ];
    return () => {
      live = false;
      stops.forEach((stop) => stop());
    };
  }, []);

  const changeAccess = (next: GuideAccess) => {
    const ruled = applyAccessRule(next);
    setAccess(ruled);
    invokeCommand("set_guide_defaults", { isPublic: ruled.isPublic, teamAccess: Number(ruled.teamAccess) }).catch(
      () => {},
    );
  };

  const changeTray = (visible: boolean) => {
    setTrayShown(visible);
    invokeCommand("set_tray_visible", { visible }).catch(() => {});
  };

  const signOut = async () => {
    try {
      await invokeCommand("sign_out");
      await refreshContext();
    } catch {
      return;
    }
    notify("Signed out.");
  };

  const beginSignIn = async (setRunning: (running: boolean) => void, successText: string) => {
    setRunning(true);
    try {
      await invokeCommand("begin_browser_sign_in");
      notify(successText);
    } catch (error) {
      notify(errorText(error));
    } finally {
      setRunning(false);
    }
  };

  const tray = trayRowTexts(context.platform);

  return (
    <div className="flex h-full flex-col px-5 pb-4" data-part="settings">
      <header className="mb-5 flex items-center gap-2">
        <button
          type="button"
          aria-label="Back"
          className="press flex size-8 items-center justify-center rounded-[8px] text-ink-3 hover:bg-surface-2 hover:text-ink"
          onClick={onBack}
        >
          <ArrowLeftIcon size={16} aria-hidden="true" />
        </button>
        <h1 className="text-[16px] font-extrabold tracking-[-0.02em] text-ink">Settings</h1>
      </header>

      <div className="scroll-slim flex min-h-0 flex-1 flex-col gap-6 overflow-y-auto">
        <section>
          <SectionLabel>Account</SectionLabel>
          <div className="card mt-2 flex items-center gap-3 p-4">
            <IconTile icon={PersonIcon} size={36} iconSize={16} radius={10} />
            {account ? (
              <>
                <p className="min-w-0 flex-1 truncate text-[13px] font-bold text-ink" data-field="account">
                  {account.email ?? account.displayName ?? "Signed in"}
                </p>
                <Button variant="secondary" size="sm" onClick={() => void signOut()}>
                  Sign out
                </Button>
              </>
            ) : (
              <>
                <div className="min-w-0 flex-1">
                  <p className="text-[13px] font-bold text-ink" data-field="account">
                    Not signed in
                  </p>
                  <p className="text-[11.5px] text-ink-2">Sign in with your browser</p>
                </div>
                <Button
                  variant="secondary"
                  size="sm"
                  loading={signingIn}
                  onClick={() => void beginSignIn(setSigningIn, "Finish signing in from your browser.")}
                >
                  Sign in
                </Button>
              </>
            )}
          </div>
        </section>

        <section>
          <SectionLabel>Guide defaults</SectionLabel>
          <div className="card mt-2 divide-y divide-line px-4">
            {workspace || signInPending ? (
              <GuideRow icon={BuildingIcon} title="Workspace" part="workspace"
                line={
                  signInPending ? (
                    <span className="flex h-4 items-center">
                      <LoaderIcon size={13} className="animate-spin text-ink-3" aria-label="Signing in" />
                    </span>
                  ) : (
                    <span className="block truncate" data-field="workspace">
                      {workspace?.name}
                    </span>
                  )
                }
                action={
                  <Button
                    variant="secondary"
                    size="sm"
                    disabled={signInPending}
                    loading={switching}
                    onClick={() => void beginSignIn(setSwitching, "Pick a workspace in your browser to switch.")}
                  >
                    Change
                  </Button>
                }
              />
            ) : null}
            <GuideRow
              icon={GlobeIcon}
              title="Public access"
              line="Anyone with the link can view your guides."
              action={
                <ToggleSwitch
                  label="Default public access"
                  checked={access.isPublic}
                  onChange={(isPublic) => changeAccess({ ...access, isPublic })}
                />
              }
            />
            <div className="py-3.5">
              <GuideRow
                icon={PeopleIcon}
                title="Team access"
                line="Control what your team members can do with the guides you create"
                bare
              />
              <SegmentedControl
                label="Team access"
                className="mt-3"
                options={teamAccessOptions(access.isPublic)}
                value={access.teamAccess}
                onChange={(teamAccess) => changeAccess({ ...access, teamAccess })}
              />
            </div>
          </div>
        </section>

        <section>
          <SectionLabel>App</SectionLabel>
          <div className="card mt-2 divide-y divide-line px-4">
            {tray ? (
              <AppRow title={tray.title} line={tray.description}>
                <ToggleSwitch label={tray.switchLabel} checked={trayShown} onChange={changeTray} />
              </AppRow>
            ) : null}
            <AppRow title="Version">
              <span className="tnum text-[12px] font-medium text-ink-2" data-field="version">
                {context.version}
              </span>
            </AppRow>
            <AppRow title="Updates">
              <Button
                variant="secondary"
                size="sm"
                loading={checking}
                icon={<RefreshIcon size={12.5} aria-hidden="true" />}
                onClick={() => void checkForUpdateNow({ hasBridge, notify, setBusy: setChecking })}
              >
                Check now
              </Button>
            </AppRow>
          </div>
        </section>
      </div>

      <footer className="mt-4 flex items-center justify-center gap-4 border-t border-line pt-3 text-[11px] font-semibold text-ink-3">
        <button type="button" className="hover:text-ink" onClick={() => void openExternal(siteLink).catch(() => {})}>
          {siteDomain}
        </button>
        <span aria-hidden="true">·</span>
        <button type="button" className="hover:text-ink" onClick={() => void openExternal(contactLink).catch(() => {})}>
          Contact us
        </button>
      </footer>
    </div>
  );
}

function IconTile({ icon: TileIcon, size, iconSize, radius }: { icon: Icon; size: number; iconSize: number; radius: number }) {
  return (
    <span
      className="flex shrink-0 items-center justify-center bg-surface-2 text-ink-2"
      style={{ width: size, height: size, borderRadius: radius }}
    >
      <TileIcon size={iconSize} strokeWidth={1.9} aria-hidden="true" />
    </span>
  );
}

interface GuideRowProps {
  icon: Icon;
  title: string;
  line: ReactNode;
  action?: ReactNode;
  part?: string;
  /** Without its own padding (inside a block that pads). */
  bare?: boolean;
}

function GuideRow({ icon, title, line, action, part, bare }: GuideRowProps) {
  return (
    <div className={bare ? "flex items-center gap-3" : "flex items-center gap-3 py-3.5"} data-part={part}>
      <IconTile icon={icon} size={32} iconSize={15} radius={8} />
      <div className="min-w-0 flex-1">
        <p className="text-[12.5px] font-bold text-ink">{title}</p>
        <div className="text-[11.5px] text-ink-2">{line}</div>
      </div>
      {action}
    </div>
  );
}

function AppRow({ title, line, children }: { title: string; line?: string; children: ReactNode }) {
  return (
    <div className="flex items-center gap-3 py-3">
      <div className="min-w-0 flex-1">
        <p className="text-[12.5px] font-semibold text-ink">{title}</p>
        {line ? <p className="text-[11.5px] text-ink-2">{line}</p> : null}
      </div>
      {children}
    </div>
  );
}
