export * from "./commands";
export * from "./errors";
export * from "./events";
export * from "./records";
