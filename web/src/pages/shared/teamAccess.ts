// The team-access choice of a guide and its rule: "None" exists only for guides that are not public, so
// a public guide with "None" gets "Can edit".
export type TeamAccessValue = "0" | "10" | "20";

export interface TeamAccessOption {
  value: TeamAccessValue;
  label: string;
}

const none: TeamAccessOption = { value: "0", label: "None" };
const always: TeamAccessOption[] = [
  { value: "10", label: "Can view" },
  { value: "20", label: "Can edit" },
];

export function teamAccessOptions(isPublic: boolean): TeamAccessOption[] {
  return isPublic ? always : [none, ...always];
}

export interface GuideAccess {
  isPublic: boolean;
  teamAccess: TeamAccessValue;
}

export function applyAccessRule(access: GuideAccess): GuideAccess {
  return access.isPublic && access.teamAccess === "0" ? { ...access, teamAccess: "20" } : access;
}

/** The program's number as the option's value; anything unknown is kept as its text. */
export function teamAccessText(value: number): TeamAccessValue {
  return String(value) as TeamAccessValue;
}
