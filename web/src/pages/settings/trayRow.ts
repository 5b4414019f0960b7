// The settings row for the program's status icon: the menu-bar icon on macOS, the tray icon on Linux,
// none elsewhere.
export interface TrayRowTexts {
  title: string;
  description: string;
  switchLabel: string;
}

export function trayRowTexts(platform: string): TrayRowTexts | null {
  if (platform === "macos") {
    return {
      title: "Menu bar icon",
      description: "Shortcuts and the Dock keep working without it",
      switchLabel: "Show menu bar icon",
    };
  }
  if (platform === "linux") {
    return { title: "Tray icon", description: "Shortcuts keep working without it", switchLabel: "Show tray icon" };
  }
  return null;
}
