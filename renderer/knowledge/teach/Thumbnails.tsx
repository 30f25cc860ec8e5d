import { X } from 'lucide-react';
import { useEffect, useRef } from 'react';
import styles from './styles';

const addresses = new WeakMap<Blob, string>();

/** One object address per blob, so a picture is decoded once however often the grid changes. */
function addressOf(blob: Blob): string {
  let url = addresses.get(blob);
  if (!url) {
    url = URL.createObjectURL(blob);
    addresses.set(blob, url);
  }
  return url;
}

function release(blob: Blob): void {
  const url = addresses.get(blob);
  if (url) URL.revokeObjectURL(url);
  addresses.delete(blob);
}

/** Numbered thumbnails with remove buttons. */
export function Thumbnails({ blobs, onRemove }: { blobs: readonly Blob[]; onRemove: (index: number) => void }) {
  const shown = useRef<readonly Blob[]>([]);
  const mounted = useRef(false);
  // Addresses of blobs no longer shown are released; all of them when the grid goes.
  useEffect(() => {
    for (const blob of shown.current) if (!blobs.includes(blob)) release(blob);
    shown.current = blobs;
  }, [blobs]);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      const held = shown.current;
      // Deferred, so a remount of the same grid keeps its addresses.
      setTimeout(() => {
        if (!mounted.current) for (const blob of held) release(blob);
      }, 0);
    };
  }, []);
  return (
    <div className={styles.grid}>
      {blobs.map((blob, i) => {
        const url = addressOf(blob);
        return (
          <div key={url} className={styles.thumb}>
            <img src={url} alt={`화면 ${i + 1}`} decoding="async" />
            <span className={styles.thumbNumber}>{i + 1}</span>
            <button
              type="button"
              className={styles.thumbRemove}
              aria-label={`화면 ${i + 1} 빼기`}
              onClick={() => onRemove(i)}
            >
              <X size={12} />
            </button>
          </div>
        );
      })}
    </div>
  );
}
