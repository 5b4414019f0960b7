// The region selector over one whole display: drag out an area, click a window to take its frame or
// pick a saved area; adjust it with the handles or move it; name it to keep it; then start (Enter) or
// cancel (Escape). The program checks the choice, closes the window and starts the capture.
import { AnimatePresence } from "motion/react";
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

import type { PageProps } from "../../AppRoot";
import { invokeCommand } from "../../bridge";
import type { SavedRegion, SelectorContext } from "../../contract/records";
import { ConfirmPanel } from "./ConfirmPanel";
import { canConfirm, confirmPanelPlace, quickButtonLimit, windowAt, type Edge, type Point } from "./geometry";
import { idle, move, press, pressHandle, release, type GestureState } from "./gestures";
import { SelectionBox } from "./SelectionBox";
import { Crosshair, Instructions, SavedAreaButtons, WindowHighlight } from "./SelectorHints";
import { useViewport } from "./useViewport";

const pointOf = (event: { clientX: number; clientY: number }): Point => ({ x: event.clientX, y: event.clientY });

export function SelectorPage(_props: PageProps) {
  const [context, setContext] = useState<SelectorContext | null>(null);
  const [gesture, setGesture] = useState<GestureState>({ selection: null, chosenWindow: null, mode: idle });
  const [pointer, setPointer] = useState<Point>({ x: -100, y: -100 });
  const [name, setName] = useState("");
  const viewport = useViewport();

  // The window-wide listeners read the newest values through these.
  const current = useRef({ gesture, context, name });
  current.current = { gesture, context, name };
  // A confirm on its way to the program: a second one (a double Enter) must not start a second capture.
  const confirming = useRef(false);

  useEffect(() => {
    let live = true;
    invokeCommand("selector_context").then(
      (answer) => {
        if (!live) return;
        setContext(answer);
        if (answer.lastRegion) setGesture({ selection: { ...answer.lastRegion.rect }, chosenWindow: null, mode: idle });
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  const confirm = () => {
    const { gesture: state, name: typed } = current.current;
    if (!canConfirm(state.selection) || confirming.current) return;
    confirming.current = true;
    const saveName = typed.trim();
    invokeCommand("selector_confirm", {
      choice: { rect: state.selection, windowId: state.chosenWindow, saveName: saveName === "" ? null : saveName },
    })
      .catch(() => {})
      .finally(() => {
        confirming.current = false;
      });
  };
  const cancel = () => void invokeCommand("selector_cancel").catch(() => {});
  const actions = useRef({ confirm, cancel });
  actions.current = { confirm, cancel };

  useEffect(() => {
    const onMove = (event: PointerEvent) => {
      const p = pointOf(event);
      setPointer(p);
      setGesture((state) => move(state, p));
    };
    const onUp = (event: PointerEvent) => {
      const p = pointOf(event);
      const windows = current.current.context?.windows;
      setGesture((state) => release(state, p, windows));
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") actions.current.cancel();
      else if (event.key === "Enter" && !event.repeat) {
        event.preventDefault();
        actions.current.confirm();
      }
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onUp);
      window.removeEventListener("keydown", onKey);
    };
  }, [context]);

  const onPagePress = (event: ReactPointerEvent) => {
    if (event.button !== 0) return;
    if ((event.target as Element).closest("[data-ui]")) return;
    const p = pointOf(event);
    setGesture((state) => press(state, p));
  };
  const onHandlePress = (edge: Edge, event: ReactPointerEvent) => {
    event.stopPropagation();
    const p = pointOf(event);
    setGesture((state) => pressHandle(state, edge, p));
  };
  const pickArea = (area: SavedRegion) => setGesture({ selection: { ...area.rect }, chosenWindow: null, mode: idle });

  const { selection, mode } = gesture;
  const hovered = mode.kind === "idle" && !selection ? windowAt(context?.windows, pointer) : null;
  const quickAreas = context?.savedRegions.slice(0, quickButtonLimit) ?? [];
  const panelShown = canConfirm(selection) && mode.kind === "idle";

  return (
    <main
      className="relative h-full overflow-hidden select-none"
      style={{ cursor: mode.kind === "moving" ? "grabbing" : "crosshair" }}
      data-page="selector"
      data-mode={mode.kind}
      data-chosen-window={gesture.chosenWindow ?? undefined}
      onPointerDown={onPagePress}
    >
      {!selection ? <div data-part="dim" className="pointer-events-none absolute inset-0 bg-[rgba(10,8,18,0.42)]" /> : null}
      <AnimatePresence>{hovered ? <WindowHighlight key={hovered.id} window={hovered} /> : null}</AnimatePresence>
      {mode.kind === "idle" && !selection && !hovered ? <Crosshair pointer={pointer} /> : null}
      {selection ? <SelectionBox selection={selection} moving={mode.kind === "moving"} onHandlePress={onHandlePress} /> : null}
      <AnimatePresence>{!selection ? <Instructions key="instructions" /> : null}</AnimatePresence>
      {!selection && quickAreas.length > 0 ? <SavedAreaButtons areas={quickAreas} onPick={pickArea} /> : null}
      <AnimatePresence>
        {panelShown ? (
          <ConfirmPanel
            key="confirm"
            place={confirmPanelPlace(selection, viewport)}
            name={name}
            onNameChange={setName}
            onCancel={cancel}
            onConfirm={confirm}
          />
        ) : null}
      </AnimatePresence>
    </main>
  );
}
