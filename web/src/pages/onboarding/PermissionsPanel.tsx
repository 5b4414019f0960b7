// The two permissions the capture needs, watched by polling while the panel is shown; "Continue" once
// both are granted.
import { useEffect, useState } from "react";

import { invokeCommand } from "../../bridge";
import type { HomeContext, PermissionKind, Permissions } from "../../contract/records";
import { Button } from "../../theme/controls";
import { AccessibilityIcon, ArrowRightIcon, VideoIcon } from "../../theme/icons";
import { PermissionRow } from "./PermissionRow";

export const permissionPollInterval = 1200;

export interface PermissionsPanelProps {
  initial: Permissions;
  onNext: () => void;
  refreshContext: () => Promise<HomeContext>;
}

export function PermissionsPanel({ initial, onNext, refreshContext }: PermissionsPanelProps) {
  const [permissions, setPermissions] = useState(initial);

  useEffect(() => {
    let live = true;
    const timer = window.setInterval(() => {
      invokeCommand("get_permissions").then(
        (answer) => live && setPermissions(answer),
        () => {},
      );
    }, permissionPollInterval);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, []);

  const request = (kind: PermissionKind) => {
    invokeCommand("request_permission", { kind }).catch(() => {});
    invokeCommand("open_permission_settings", { kind }).catch(() => {});
  };
  const ready = permissions.accessibility && permissions.screenRecording;
  const proceed = async () => {
    try {
      await refreshContext();
    } catch {
      return;
    }
    onNext();
  };

  return (
    <div className="flex flex-1 flex-col" data-part="permissions-panel">
      <h1 className="text-[19px] font-extrabold tracking-[-0.02em] text-ink">Two permissions</h1>
      <p className="mt-1.5 text-[12.5px] text-ink-2">
        macOS requires these for Tarnwick to see your clicks and capture the screen
      </p>
      <div className="mt-5 flex flex-col gap-3">
        <PermissionRow
          icon={AccessibilityIcon}
          title="Accessibility"
          description="Reads the name of what you click so steps label themselves."
          granted={permissions.accessibility}
          onRequest={() => request("accessibility")}
        />
        <PermissionRow
          icon={VideoIcon}
          title="Screen Recording"
          description="Takes the screenshot for each step you capture."
          granted={permissions.screenRecording}
          onRequest={() => request("screenRecording")}
        />
      </div>
      <p className="mt-4 text-[11.5px] text-ink-3">
        If macOS asks you to restart Tarnwick after you grant one, do it. Permissions only take effect on
        relaunch.
      </p>
      <div className="mt-auto pt-4">
        <Button size="lg" className="w-full" disabled={!ready} onClick={() => void proceed()}>
          {ready ? (
            <>
              Continue
              <ArrowRightIcon size={15} aria-hidden="true" />
            </>
          ) : (
            "Waiting for permissions…"
          )}
        </Button>
      </div>
    </div>
  );
}
