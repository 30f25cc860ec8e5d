import { useState } from 'react';
import { userFacingError } from '../../core/lib';
import { kit } from '../kit';
import { Dialog } from '../../core/ui';
import { REPORT_REASONS, buildReport, clampDetail, moderationApi, type ReportReason } from './moderationApi';
import styles from './Blocking.module.css';

export interface ReportDialogProps {
  userId: string;
  conversationId: string;
  userName?: string;
  messageId?: string;
  messageContent?: string;
  onClose: () => void;
}

/** Reports a user, or one of their messages, to the service's operator. */
export function ReportDialog({ onClose, ...target }: ReportDialogProps) {
  const [reason, setReason] = useState<ReportReason | null>(null);
  const [detail, setDetail] = useState('');
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState(false);
  const title = target.messageId ? '메시지 신고' : '사용자 신고';

  const send = async () => {
    if (!reason || sending) return;
    setSending(true);
    setError(null);
    try {
      await moderationApi.report(buildReport(target, reason, detail));
      setDone(true);
    } catch (e) {
      setError(userFacingError(e, '신고 접수에 실패했어요. 잠시 후 다시 시도해주세요.'));
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog title={title} onClose={onClose}>
      {done ? (
        <div>
          <p>
            <strong>신고가 접수되었어요</strong>
          </p>
          <p className={kit.muted}>운영팀이 검토한 뒤 필요한 조치를 취할게요.</p>
          <div className={kit.actions}>
            <button type="button" className={kit.primary} onClick={onClose}>
              확인
            </button>
          </div>
        </div>
      ) : (
        <div>
          {(target.userName || target.messageContent) && (
            <div className={styles.quote}>
              {target.userName && <strong>{target.userName}</strong>}
              {target.messageContent && <p className={styles.clip}>{target.messageContent}</p>}
            </div>
          )}
          <fieldset className={styles.reasons}>
            <legend>신고 사유</legend>
            {REPORT_REASONS.map((r) => (
              <label key={r.key} className={styles.reason}>
                <input
                  type="radio"
                  name="report-reason"
                  value={r.key}
                  checked={reason === r.key}
                  onChange={() => setReason(r.key)}
                />
                {r.label}
              </label>
            ))}
          </fieldset>
          <label className={styles.field}>
            <span>
              상세 내용 <span className={kit.muted}>(선택)</span>
            </span>
            <textarea
              className={kit.input}
              rows={3}
              placeholder="어떤 문제가 있었는지 알려주시면 검토에 도움이 돼요."
              value={detail}
              onChange={(e) => setDetail(clampDetail(e.target.value))}
            />
          </label>
          {error && (
            <p className={kit.error} role="alert">
              {error}
            </p>
          )}
          <div className={kit.actions}>
            <button type="button" className={kit.button} disabled={sending} onClick={onClose}>
              취소
            </button>
            <button type="button" className={kit.danger} disabled={!reason || sending} onClick={() => void send()}>
              {sending ? '접수 중…' : '신고하기'}
            </button>
          </div>
        </div>
      )}
    </Dialog>
  );
}
