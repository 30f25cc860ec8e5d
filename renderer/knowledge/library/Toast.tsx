import { X } from 'lucide-react';
import { useEffect } from 'react';
import styles from './styles';

export interface ToastState {
  /** Grows with every toast so a new one restarts the timer even with the same text. */
  serial: number;
  text: string;
  sourceId?: string;
}

const SHOWN_MS = 7000;

export function Toast({
  toast,
  onOpen,
  onClose,
}: {
  toast: ToastState;
  onOpen: (id: string) => void;
  onClose: () => void;
}) {
  useEffect(() => {
    const timer = setTimeout(onClose, SHOWN_MS);
    return () => clearTimeout(timer);
  }, [toast.serial, onClose]);

  return (
    <div className={styles.toast} role="status">
      <span>{toast.text}</span>
      {toast.sourceId && (
        <button type="button" className={styles.toastButton} onClick={() => onOpen(toast.sourceId as string)}>
          보기
        </button>
      )}
      <button type="button" className={styles.toastButton} aria-label="닫기" onClick={onClose}>
        <X size={16} />
      </button>
    </div>
  );
}
