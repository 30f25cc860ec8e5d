import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import type { ToastKind } from './toast';
import ui from './ui.module.css';

/** A one-line note in the flow of a screen; errors are announced at once, the rest politely. */
export function MessageBar({
  kind,
  children,
  onClose,
  className,
}: {
  kind: ToastKind;
  children: ReactNode;
  onClose?: () => void;
  className?: string;
}) {
  return (
    <div
      className={[ui.messageBar, ui[`tone_${kind}`], className].filter(Boolean).join(' ')}
      role={kind === 'error' ? 'alert' : 'status'}
    >
      <span className={ui.messageText}>{children}</span>
      {onClose && (
        <button type="button" className={ui.messageClose} aria-label="닫기" onClick={onClose}>
          <X size={14} aria-hidden />
        </button>
      )}
    </div>
  );
}
