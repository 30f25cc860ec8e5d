import { AlertTriangle } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Dialog } from '../../core/ui';
import { openKnowledgeSource } from '../../core/navigation/navigate';
import { isAbort, useLatestGuard, userFacingError } from '../../core/lib';
import { originLabel, relativeTime, studioApi, type KnowledgeCard } from '../records';
import styles from './styles';

export interface KnowledgeCardDialogProps {
  cardId: string;
  onClose: () => void;
  /** Given on the knowledge page: shows the card's source there. */
  onShowSource?: (sourceId: string) => void;
}

type Loaded = { card: KnowledgeCard } | { error: string } | null;

/** One remembered card; opened from the knowledge page and from the chat's knowledge chips. */
export function KnowledgeCardDialog({ cardId, onClose, onShowSource }: KnowledgeCardDialogProps) {
  const [loaded, setLoaded] = useState<Loaded>(null);
  const guard = useLatestGuard();

  useEffect(() => {
    const ticket = guard.next();
    studioApi.card(cardId, ticket.signal).then(
      (card) => ticket.isCurrent() && setLoaded({ card }),
      (error: unknown) => {
        if (ticket.isCurrent() && !isAbort(error))
          setLoaded({ error: userFacingError(error, '볼 수 없는 지식이에요.') });
      },
    );
  }, [cardId, guard]);

  const card = loaded && 'card' in loaded ? loaded.card : null;
  const title = loaded === null ? '불러오는 중' : card ? card.title : '지식';
  const used = card && (card.usageCount > 0 ? `바네가 ${card.usageCount}번 썼어요` : '아직 쓴 적 없어요');
  const last = card && card.lastUsedAt ? relativeTime(card.lastUsedAt) : '';

  return (
    <Dialog
      title={title}
      size="lg"
      onClose={onClose}
      description={card && `${card.domain} · ${originLabel(card.origin, card.isGlobal)}`}
    >
      {loaded && 'error' in loaded && <p className={styles.crit}>{loaded.error}</p>}
      {card && (
        <>
          <p className={styles.summary}>{card.summary}</p>
          {card.steps.length > 0 && (
            <>
              <h3 className={styles.small}>하는 순서</h3>
              <ol className={styles.list}>
                {card.steps.map((step, i) => (
                  <li key={i}>{step}</li>
                ))}
              </ol>
            </>
          )}
          {card.gotchas.map((gotcha, i) => (
            <p key={i} className={styles.gotcha}>
              <AlertTriangle size={14} aria-hidden /> {gotcha}
            </p>
          ))}
          <p className={styles.small}>
            {used}
            {last && ` · 마지막 ${last}`}
          </p>
          {card.sourceId && (
            <div className={styles.footer}>
              {onShowSource ? (
                <button type="button" className={styles.button} onClick={() => onShowSource(card.sourceId as string)}>
                  알려준 것 보기
                </button>
              ) : (
                <button
                  type="button"
                  className={styles.button}
                  onClick={() => {
                    openKnowledgeSource(card.sourceId as string);
                    onClose();
                  }}
                >
                  지식에서 보기
                </button>
              )}
            </div>
          )}
        </>
      )}
    </Dialog>
  );
}
