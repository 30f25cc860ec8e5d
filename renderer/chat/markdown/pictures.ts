// Remote pictures of answers are fetched once per address while the app runs.
// The web view reuses a picture already loaded in this document only while
// something still holds it; a timeline that draws a message again (room
// switch, reload, a long list) would otherwise ask the picture host again,
// every time for a host that forbids caching. So each address keeps one
// image of its own alive here.

/** Addresses kept; the oldest is let go beyond this, so memory stays bounded. */
export const KEPT_PICTURES = 300;

const kept = new Map<string, HTMLImageElement>();

/** Keeps the picture at `src` loaded for later drawings; local and data addresses need nothing. */
export function keepPicture(src: string): void {
  if (!/^https?:\/\//i.test(src)) return;
  const image = kept.get(src);
  if (image) {
    // Most recently drawn last.
    kept.delete(src);
    kept.set(src, image);
    return;
  }
  const fresh = new Image();
  // The same request as the drawn picture's, so both share one load.
  fresh.referrerPolicy = 'no-referrer';
  fresh.decoding = 'async';
  fresh.src = src;
  kept.set(src, fresh);
  if (kept.size > KEPT_PICTURES) kept.delete(kept.keys().next().value!);
}

/** Tests only: the addresses kept, oldest first. */
export function keptPictures(): string[] {
  return [...kept.keys()];
}
