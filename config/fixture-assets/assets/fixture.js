// Stand-in page used when the web UI has not been built, and by the whole-program test: it exercises
// the bridge (a program command, an event emitted from a worker thread, a refused framework command,
// a malformed call), the asset scheme's answers and the refusal of remote navigation, and reports what
// it saw through the "e2e_report" command. In a program without those test commands every call fails.
const bridge = window.webkit?.messageHandlers?.tarnwick;

async function call(cmd, args) {
  try {
    return { ok: await bridge.postMessage({ cmd, args }) };
  } catch (error) {
    return { error: String(error?.message ?? error) };
  }
}

async function probe() {
  if (!bridge) return;
  const global = (window.__TARNWICK__ = Object.assign(window.__TARNWICK__ || {}, {}));
  const results = { windowLabel: global.windowLabel ?? null, origin: location.origin };
  const handler = 7;
  const eventSeen = new Promise((resolve) => {
    global.dispatchEvent = (message) => {
      if (message?.id === handler) resolve(message);
    };
    setTimeout(() => resolve(null), 10000);
  });
  results.echo = await call("e2e_echo", { text: "hello" });
  results.refused = await call("plugin:window|set_size", { width: 10, height: 10 });
  results.unknown = await call("no_such_command", {});
  try {
    await bridge.postMessage("not an object");
    results.malformed = { ok: true };
  } catch (error) {
    results.malformed = { error: String(error?.message ?? error) };
  }
  results.listen = await call("plugin:event|listen", { event: "app:e2e-tick", target: { kind: "Any" }, handler });
  results.emit = await call("e2e_emit_from_worker", { event: "app:e2e-tick" });
  results.event = await eventSeen;
  const fallback = await fetch("/assets/missing-file.js");
  results.fallback = {
    status: fallback.status,
    type: fallback.headers.get("content-type"),
    csp: fallback.headers.get("content-security-policy"),
    cors: fallback.headers.get("access-control-allow-origin"),
    entryDocument: (await fallback.text()).includes('id="root"'),
  };
  results.secure = window.isSecureContext;
  location.href = "https://remote.invalid/";
  await new Promise((resolve) => setTimeout(resolve, 500));
  results.afterNavigation = location.origin;
  await call("e2e_report", results);
}

probe();
