import { FileText, MessageCircle, Sparkles } from 'lucide-react';
import { memo, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { reviewLine, inReviewQueue } from '../review';
import { reviewBadge, sourceLabel, type KnowledgeCard } from '../records';
import styles from './styles';

export const ROW_HEIGHT = 61;
/** Lists longer than this render only the rows in view. */
export const WINDOW_FROM = 150;
const OVERSCAN = 8;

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
  const scroller = useRef<HTMLDivElement>(null);
  const openRow = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewHeight, setViewHeight] = useState(700);
  const [openHeight, setOpenHeight] = useState(ROW_HEIGHT);
  const windowed = cards.length > WINDOW_FROM;

  useLayoutEffect(() => {
    if (!windowed) return;
    const element = scroller.current;
    if (element && element.clientHeight > 0) setViewHeight(element.clientHeight);
    const measured = openRow.current?.offsetHeight;
    if (measured && measured !== openHeight) setOpenHeight(measured);
  }, [windowed, expanded, openHeight]);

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

  const openIndex = expanded ? cards.findIndex((c) => c.id === expanded) : -1;
  const extra = openIndex >= 0 ? Math.max(0, openHeight - ROW_HEIGHT) : 0;
  const top = (i: number) => i * ROW_HEIGHT + (openIndex >= 0 && i > openIndex ? extra : 0);
  const total = cards.length * ROW_HEIGHT + extra;
  const indexAt = (y: number) => {
    if (openIndex >= 0 && y > top(openIndex) + openHeight) return Math.floor((y - extra) / ROW_HEIGHT);
    return Math.floor(y / ROW_HEIGHT);
  };
  const first = Math.max(0, indexAt(scrollTop) - OVERSCAN);
  const last = Math.min(cards.length - 1, indexAt(scrollTop + viewHeight) + OVERSCAN);
  const rows: ReactNode[] = [];
  for (let i = first; i <= last; i += 1) {
    const card = cards[i];
    const open = i === openIndex;
    rows.push(
      <div
        key={card.id}
        ref={open ? openRow : undefined}
        className={styles.cardRow}
        style={{ position: 'absolute', left: 0, right: 0, top: top(i) }}
      >
        <CardHead card={card} open={open} onToggle={onToggle} />
        {open && <div className={styles.cardBody}>{renderExpanded(card)}</div>}
      </div>,
    );
  }
  return (
    <div ref={scroller} className={styles.cardScroller} onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}>
      <div style={{ position: 'relative', height: total }}>{rows}</div>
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
