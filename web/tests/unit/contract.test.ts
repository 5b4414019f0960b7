import { describe, expect, it } from "vitest";

import { errorText, hasErrorCode, pageCommands, pageEvents, programCommands } from "../../src/contract";

describe("the command and event tables", () => {
  it("name the program's 30 commands, 26 of them called by the pages", () => {
    expect(new Set(programCommands).size).toBe(30);
    expect(new Set(pageCommands).size).toBe(26);
    for (const name of programCommands) expect(name).toMatch(/^[a-z]+(_[a-z]+)*$/);
  });

  it("name the nine events the pages listen to", () => {
    expect(new Set(pageEvents).size).toBe(9);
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
