// The main window's notice: a new text replaces the shown one and the notice disappears 4,200 ms after
// its last change; the same text given again while shown does not extend it.
import { useCallback, useEffect, useRef, useState } from "react";

export const noticeDuration = 4200;

export function useNotice(): [notice: string | null, notify: (text: string) => void] {
  const [notice, setNotice] = useState<string | null>(null);
  const shown = useRef<string | null>(null);
  const timer = useRef<number | undefined>(undefined);

  const notify = useCallback((text: string) => {
    if (shown.current === text) return;
    shown.current = text;
    setNotice(text);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => {
      shown.current = null;
      setNotice(null);
    }, noticeDuration);
  }, []);

  useEffect(() => () => window.clearTimeout(timer.current), []);
  return [notice, notify];
}
