import { Button } from './Button';
import type { ConfirmOptions } from './confirm';
import { Dialog } from './Dialog';
import ui from './ui.module.css';

/** A yes/no question; "취소", Escape and the backdrop answer no. */
export function ConfirmDialog({
  message,
  title = '확인해 주세요',
  confirmLabel = '확인',
  cancelLabel = '취소',
  danger = false,
  onAnswer,
}: ConfirmOptions & { onAnswer: (yes: boolean) => void }) {
  return (
    <Dialog
      title={title}
      size="sm"
      closeButton={false}
      onClose={() => onAnswer(false)}
      footer={
        <>
          <Button onClick={() => onAnswer(false)}>{cancelLabel}</Button>
          <Button variant={danger ? 'danger' : 'primary'} onClick={() => onAnswer(true)}>
            {confirmLabel}
          </Button>
        </>
      }
    >
      <p className={ui.confirmText}>{message}</p>
    </Dialog>
  );
}
