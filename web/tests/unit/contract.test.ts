import { describe, expect, it } from "vitest";

import { errorText, hasErrorCode, pageCommands, pageEvents, programCommands } from "../../src/contract";

// That these are the program's own names is checked on the program's side, against its command and event
// tables; here, that each list can be read as a set of well-formed names.
describe("the command and event tables", () => {
  it("list each command once, by its snake_case name", () => {
    expect(new Set(programCommands).size).toBe(programCommands.length);
    expect(new Set(pageCommands).size).toBe(pageCommands.length);
    for (const name of programCommands) expect(name).toMatch(/^[a-z]+(_[a-z]+)*$/);
  });

  it("list each event the pages listen to once, by its app: name, without the uploads count", () => {
    expect(new Set(pageEvents).size).toBe(pageEvents.length);
    expect(pageEvents).not.toContain("app:uploads");
    for (const name of pageEvents) expect(name).toMatch(/^app:[a-z]+(-[a-z]+)*$/);
  });
});

describe("error codes", () => {
  it("count anywhere inside an error text", () => {
    expect(hasErrorCode("not_signed_in", "not_signed_in")).toBe(true);
    expect(hasErrorCode("preview: not_signed_in (sign in first)", "not_signed_in")).toBe(true);
    expect(hasErrorCode(new Error("missing_permissions"), "missing_permissions")).toBe(true);
    expect(hasErrorCode("Display not found", "missing_permissions")).toBe(false);
  });

  it("take the text of strings, errors and error-like objects", () => {
    expect(errorText("Selection is too small")).toBe("Selection is too small");
    expect(errorText(new Error("No display found"))).toBe("No display found");
    expect(errorText({ message: "Saved region not found" })).toBe("Saved region not found");
    expect(errorText(42)).toBe("42");
  });
});
