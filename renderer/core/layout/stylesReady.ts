import { useEffect, useState } from 'react';
import { useLatestGuard } from '../lib';

// The entry's stylesheet loads without holding back the first paint (the document carries the first
// screens' rules); whatever follows those screens waits for it.
function deferredSheet(): HTMLLinkElement | null {
  return document.querySelector<HTMLLinkElement>('link[data-orvane-styles]');
}

/** The longest the signed-in layout waits for its stylesheet: a load event that never comes must not hold it. */
export const STYLES_WAIT_MS = 4000;

function applies(link: HTMLLinkElement | null): boolean {
  return !link || link.media !== 'print';
}

/** Resolves once the stylesheet applies; at once where there is none (the development server). */
export function stylesReady(): Promise<void> {
  const link = deferredSheet();
  if (!link || applies(link)) return Promise.resolve();
  if (link.sheet) {
    link.media = 'all';
    return Promise.resolve();
  }
  return new Promise((resolve) => {
    // A failed or silent sheet still lets the interface go on: unstyled beats stuck.
    const done = () => {
      clearTimeout(timer);
      link.removeEventListener('load', done);
      link.removeEventListener('error', done);
      link.media = 'all';
      resolve();
    };
    const timer = setTimeout(done, STYLES_WAIT_MS);
    link.addEventListener('load', done, { once: true });
    link.addEventListener('error', done, { once: true });
  });
}

export function useStylesReady(): boolean {
  const [ready, setReady] = useState(() => applies(deferredSheet()));
  const guard = useLatestGuard();
  useEffect(() => {
    if (ready) return;
    const ticket = guard.next();
    void stylesReady().then(() => ticket.isCurrent() && setReady(true));
    return () => guard.cancel();
  }, [ready, guard]);
  return ready;
}
