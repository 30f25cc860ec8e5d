import { X } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';
import styles from './viewSpec.module.css';

export function Modal({
  title,
  onClose,
  closable,
  children,
}: {
  title: string;
  onClose: () => void;
  closable: boolean;
  children: ReactNode;
}) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && closable) onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [closable, onClose]);
  return (
    <div
      className={styles.backdrop}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && closable) onClose();
      }}
    >
      <div className={styles.dialog} role="dialog" aria-modal="true" aria-label={title}>
        <div className={styles.dialogHead}>
          <strong>{title}</strong>
          <button type="button" className={styles.iconButton} aria-label="닫기" onClick={onClose} disabled={!closable}>
            <X size={16} />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

export function ConfirmDialog({ question, onAnswer }: { question: string; onAnswer: (yes: boolean) => void }) {
  return (
    <Modal title="확인" onClose={() => onAnswer(false)} closable>
      <p className={styles.text}>{question}</p>
      <div className={styles.actions} style={{ justifyContent: 'flex-end' }}>
        <button type="button" className={styles.button} onClick={() => onAnswer(false)}>
          취소
        </button>
        <button type="button" className={`${styles.button} ${styles.primary}`} autoFocus onClick={() => onAnswer(true)}>
          확인
        </button>
      </div>
    </Modal>
  );
}
