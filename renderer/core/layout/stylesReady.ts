import { useEffect, useState } from 'react';

// The entry's stylesheet loads without holding back the first paint (the document carries the first
// screens' rules); whatever follows those screens waits for it.
function deferredSheet(): HTMLLinkElement | null {
  return document.querySelector<HTMLLinkElement>('link[data-orvane-styles]');
}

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
    // A failed sheet still lets the interface go on: unstyled beats stuck.
    const done = () => {
      link.media = 'all';
      resolve();
    };
    link.addEventListener('load', done, { once: true });
    link.addEventListener('error', done, { once: true });
  });
}

export function useStylesReady(): boolean {
  const [ready, setReady] = useState(() => applies(deferredSheet()));
  useEffect(() => {
    if (ready) return;
    let alive = true;
    void stylesReady().then(() => alive && setReady(true));
    return () => {
      alive = false;
    };
  }, [ready]);
  return ready;
}
