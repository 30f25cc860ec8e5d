import { ArrowLeft, Loader2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useEscapeKey, useLatestGuard } from '../../core/lib';
import { originLabel, studioApi, type Category, type KnowledgeCard } from '../records';
import { KnowledgeCardDialog } from './CardDetailDialog';
import styles from './styles';

type Filter = 'all' | 'owner' | 'learned';
const FILTERS: [Filter, string][] = [
  ['all', '전체'],
  ['owner', '내가 알려준 것'],
  ['learned', '바네가 배운 것'],
];

/** The cards of one domain, in a sheet from the right. */
export function DomainPanel(props: {
  category: Category;
  teamId: string | null;
  onClose: () => void;
  onShowSource: (sourceId: string) => void;
}) {
  const { category, teamId, onClose, onShowSource } = props;
  useEscapeKey(onClose);
  const [cards, setCards] = useState<KnowledgeCard[] | null>(null);
  const [filter, setFilter] = useState<Filter>('all');
  const [openCard, setOpenCard] = useState<string | null>(null);
  const guard = useLatestGuard();

  useEffect(() => {
    const ticket = guard.next();
    studioApi.domainCards(category.key, teamId, ticket.signal).then(
      (list) => ticket.isCurrent() && setCards(list),
      () => ticket.isCurrent() && setCards([]),
    );
  }, [category.key, teamId, guard]);

  const shown = (cards ?? []).filter(
    (c) => filter === 'all' || (filter === 'owner' ? c.origin === 'owner' : c.origin !== 'owner'),
  );
  return (
    <>
      <div className={styles.sheetBackdrop} onClick={onClose} />
      <aside className={styles.sheet} aria-label={category.name} data-sheet data-keep-clear="side">
        <div className={styles.sheetHead}>
          <button type="button" className={styles.ghost} aria-label="닫기" onClick={onClose}>
            <ArrowLeft size={18} />
          </button>
          <h2 className={styles.sectionTitle}>{category.name}</h2>
          <span className={styles.muted}>{category.count}개</span>
        </div>
        <div className={styles.sectionHead}>
          {FILTERS.map(([key, label]) => (
            <button
              key={key}
              type="button"
              className={`${styles.chip} ${filter === key ? styles.chipOn : ''}`}
              aria-pressed={filter === key}
              onClick={() => setFilter(key)}
            >
              {label}
            </button>
          ))}
        </div>
        {cards === null ? (
          <div className={styles.center}>
            <Loader2 className={styles.spin} size={20} aria-label="불러오는 중" />
          </div>
        ) : shown.length === 0 ? (
          <p className={styles.muted}>여기엔 아직 없어요.</p>
        ) : (
          <div className={styles.rows}>
            {shown.map((card) => (
              <button key={card.id} type="button" className={styles.row} onClick={() => setOpenCard(card.id)}>
                <div className={styles.rowMain}>
                  <div className={styles.rowTitle}>{card.title}</div>
                  <div className={`${styles.small} ${card.origin === 'owner' ? styles.ownerLabel : ''}`}>
                    {originLabel(card.origin, card.isGlobal)}
                  </div>
                  <div className={styles.clamp}>{card.summary}</div>
                </div>
              </button>
            ))}
          </div>
        )}
      </aside>
      {openCard && (
        <KnowledgeCardDialog
          cardId={openCard}
          onClose={() => setOpenCard(null)}
          onShowSource={(sourceId) => {
            setOpenCard(null);
            onShowSource(sourceId);
          }}
        />
      )}
    </>
  );
}
