import { FileText, MessageCircle, Sparkles } from 'lucide-react';
import { memo, useMemo, type ReactNode } from 'react';
import { useRowWindow } from '../../core/lib';
import { reviewLine, inReviewQueue } from '../review';
import { reviewBadge, sourceLabel, type KnowledgeCard } from '../records';
import styles from './styles';

const ROW_HEIGHT = 61;
/** Lists longer than this render only the rows in view. */
const WINDOW_FROM = 150;

export function sourceIcon(source: string): ReactNode {
  if (source === 'file') return <FileText size={16} aria-hidden />;
  if (source === 'chat') return <MessageCircle size={16} aria-hidden />;
  return <Sparkles size={16} aria-hidden />;
}

export function cardLine(card: KnowledgeCard): string {
  let line = [card.domain, sourceLabel(card.source)].filter(Boolean).join(' · ');
  if (card.ownerName) line += ` · ${card.ownerName}`;
  if (card.accessRoomId) line += ' · 특정 방';
  else if (card.scope === 'team') line += ' · 팀 전체';
  if (card.origin === 'untrusted') line += ' · 외부에서 읽음';
  return line;
}

export interface CardActions {
  editable: (card: KnowledgeCard) => boolean;
  renderExpanded: (card: KnowledgeCard) => ReactNode;
}

const CardHead = memo(function CardHead(props: { card: KnowledgeCard; open: boolean; onToggle: (id: string) => void }) {
  const { card, open, onToggle } = props;
  const badge = reviewBadge(card.reviewStatus);
  return (
    <button type="button" className={styles.cardHead} aria-expanded={open} onClick={() => onToggle(card.id)}>
      {sourceIcon(card.source)}
      <span className={styles.rowMain}>
        <span className={styles.rowTitle}>{card.title}</span>
        <span className={styles.small}>{cardLine(card)}</span>
      </span>
      {badge && <span className={styles.badge}>{badge}</span>}
    </button>
  );
});

/** Card rows, one expanded at a time; long lists are windowed. */
export function CardList(props: {
  cards: KnowledgeCard[];
  expanded: string | null;
  onToggle: (id: string) => void;
  renderExpanded: (card: KnowledgeCard) => ReactNode;
}) {
  const { cards, expanded, onToggle, renderExpanded } = props;
  // An expanded card is measured under its own key, so it counts as one closed row again once closed.
  const keys = useMemo(
    () => cards.map((card) => (card.id === expanded ? `open:${card.id}` : card.id)),
    [cards, expanded],
  );
  const { scrollerRef, listRef, onScroll, windowed, start, end, offsets, rowRef } = useRowWindow({
    keys,
    estimate: ROW_HEIGHT,
    measure: true,
    unmeasured: 'estimate',
    windowFrom: WINDOW_FROM,
    overscan: 8 * ROW_HEIGHT,
    initialHeight: 700,
  });

  if (!windowed) {
    return (
      <div className={styles.cardScroller}>
        {cards.map((card) => (
          <div key={card.id} className={styles.cardRow}>
            <CardHead card={card} open={card.id === expanded} onToggle={onToggle} />
            {card.id === expanded && <div className={styles.cardBody}>{renderExpanded(card)}</div>}
          </div>
        ))}
      </div>
    );
  }

  const rows: ReactNode[] = [];
  for (let i = start; i < end; i += 1) {
    const card = cards[i];
    const open = card.id === expanded;
    rows.push(
      <div
        key={card.id}
        ref={rowRef(keys[i])}
        className={styles.cardRow}
        style={{ position: 'absolute', left: 0, right: 0, top: offsets[i] }}
      >
        <CardHead card={card} open={open} onToggle={onToggle} />
        {open && <div className={styles.cardBody}>{renderExpanded(card)}</div>}
      </div>,
    );
  }
  return (
    <div ref={scrollerRef} className={styles.cardScroller} onScroll={onScroll}>
      <div ref={listRef} style={{ position: 'relative', height: offsets[cards.length] }}>
        {rows}
      </div>
    </div>
  );
}

export function ReviewButtons(props: { card: KnowledgeCard; onDecide: (decision: 'approve' | 'reject') => void }) {
  if (!inReviewQueue(props.card.reviewStatus)) return null;
  return (
    <div className={styles.card}>
      <p className={styles.muted}>{reviewLine(props.card)}</p>
      <div className={styles.chips}>
        <button type="button" className={styles.primary} onClick={() => props.onDecide('approve')}>
          채택
        </button>
        <button type="button" className={styles.button} onClick={() => props.onDecide('reject')}>
          거절
        </button>
      </div>
    </div>
  );
}
