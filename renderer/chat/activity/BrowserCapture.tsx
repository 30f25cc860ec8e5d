import { Globe } from 'lucide-react';
import { memo, useState } from 'react';
import { Dialog } from '../../core/ui';
import { frameSource, type BrowserFrame } from './browserFrame';
import styles from './activity.module.css';

function BrowserCaptureView({ frame }: { frame: BrowserFrame }) {
  const [open, setOpen] = useState(false);
  const src = frameSource(frame);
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
      {open && (
        <Dialog
          title="브라우저 화면"
          description={
            frame.title || frame.url ? (
              <bdi className={styles.captureUrl}>{[frame.title, frame.url].filter(Boolean).join(' · ')}</bdi>
            ) : undefined
          }
          size="xl"
          className={styles.captureDialog}
          onClose={() => setOpen(false)}
        >
          <img className={styles.captureImage} src={src} alt={alt} />
        </Dialog>
      )}
    </>
  );
}

export const BrowserCapture = memo(BrowserCaptureView);
