import { Loader2 } from 'lucide-react';
import type { ReactNode } from 'react';
import styles from './styles';

export function SendButton({ busy, disabled, onClick }: { busy: boolean; disabled: boolean; onClick: () => void }) {
  return (
    <button type="button" className={styles.primary} disabled={busy || disabled} onClick={onClick}>
      {busy ? (
        <>
          <Loader2 size={14} className={styles.spin} aria-hidden /> 보내는 중
        </>
      ) : (
        '바네에게 알려주기'
      )}
    </button>
  );
}

export function SendFooter(props: { busy: boolean; disabled: boolean; onSend: () => void; children?: ReactNode }) {
  return (
    <div className={styles.footer}>
      {props.children}
      <SendButton busy={props.busy} disabled={props.disabled} onClick={props.onSend} />
    </div>
  );
}
