import { afterEach, describe, expect, it, vi } from 'vitest';
import { STYLES_WAIT_MS, stylesReady } from './stylesReady';

function sheet(media: string): HTMLLinkElement {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.media = media;
  link.setAttribute('data-orvane-styles', '');
  document.head.appendChild(link);
  return link;
}

const settled = async (promise: Promise<void>) => {
  let done = false;
  void promise.then(() => (done = true));
  await Promise.resolve();
  await Promise.resolve();
  return done;
};

afterEach(() => {
  document.head.innerHTML = '';
});

describe('stylesReady', () => {
  it('is ready at once without a deferred sheet, or once it applies', async () => {
    expect(await settled(stylesReady())).toBe(true);
    sheet('all');
    expect(await settled(stylesReady())).toBe(true);
  });

  it.each(['load', 'error'])('waits for the sheet, and turns it on at its %s', async (event) => {
    const link = sheet('print');
    const ready = stylesReady();
    expect(await settled(ready)).toBe(false);
    link.dispatchEvent(new Event(event));
    expect(await settled(ready)).toBe(true);
    expect(link.media).toBe('all');
  });

  it('goes on after a while when the sheet never reports', async () => {
    vi.useFakeTimers();
    try {
      const link = sheet('print');
      const ready = stylesReady();
      vi.advanceTimersByTime(STYLES_WAIT_MS - 1);
      expect(await settled(ready)).toBe(false);
      vi.advanceTimersByTime(1);
      expect(await settled(ready)).toBe(true);
      expect(link.media).toBe('all');
    } finally {
      vi.useRealTimers();
    }
  });
});
