import { Globe, X } from 'lucide-react';
import { memo, useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { frameSource, type BrowserFrame } from './browserFrame';
import styles from './activity.module.css';

function BrowserCaptureView({ frame }: { frame: BrowserFrame }) {
  const [open, setOpen] = useState(false);
  const src = frameSource(frame);
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open]);
  if (!src) return null;
  const alt = frame.title || frame.url || '브라우저 화면';
  return (
    <>
      <button type="button" className={styles.frame} title="브라우저 화면 크게 보기" onClick={() => setOpen(true)}>
        <img className={styles.frameImage} src={src} alt={alt} />
        <span className={styles.frameCaption}>
          <Globe size={12} aria-hidden />
          {frame.title || frame.url}
        </span>
      </button>
      {open &&
        createPortal(
          <div
            className={styles.overlay}
            role="dialog"
            aria-label="브라우저 화면"
            onClick={(event) => {
              if (event.target === event.currentTarget) setOpen(false);
            }}
          >
            <button
              type="button"
              className={styles.overlayClose}
              aria-label="닫기"
              title="닫기"
              onClick={() => setOpen(false)}
            >
              <X size={18} />
            </button>
            <img className={styles.overlayImage} src={src} alt={alt} />
            {frame.url && <div className={styles.overlayUrl}>{frame.url}</div>}
          </div>,
          document.body,
        )}
    </>
  );
}

export const BrowserCapture = memo(BrowserCaptureView);
