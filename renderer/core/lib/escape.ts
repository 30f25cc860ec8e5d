import { useEffect, useRef } from 'react';

/** Whether Escape belongs to a layer above: a modal dialog that is open, or a handler that took it. */
export function escapeTakenAbove(event: KeyboardEvent, own: Element | null): boolean {
  if (event.defaultPrevented) return true;
  for (const modal of document.querySelectorAll('[aria-modal="true"]')) {
    if (!own || !own.contains(modal)) return true;
  }
  return false;
}

/**
 * Escape closes a sheet or panel while `active`, unless a dialog above it is
 * open (that one closes first). `own` is the layer's element, for dialogs it holds.
 */
export function useEscapeKey(onEscape: () => void, active = true, own?: { current: Element | null }): void {
  const latest = useRef(onEscape);
  useEffect(() => {
    latest.current = onEscape;
  });
  useEffect(() => {
    if (!active) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      if (escapeTakenAbove(event, own?.current ?? null)) return;
      event.preventDefault();
      latest.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [active, own]);
}
