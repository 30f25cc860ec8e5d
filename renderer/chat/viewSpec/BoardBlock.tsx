import { BlockFrame, EmptyState, Spinner } from './BlockFrame';
import { formatValue } from './formatValue';
import { isRecord, textOf } from './record';
import { useRenderer } from './rendererContext';
import { rowContext } from './table';
import type { ViewBlock } from './types';
import { useBlockList } from './useBlockList';
import { Chip } from './ValueCell';
import styles from './viewSpec.module.css';

export function Badges({ badges }: { badges: unknown }) {
  if (!Array.isArray(badges) || badges.length === 0) return null;
  return (
    <div>
      {badges.map((badge, i) =>
        isRecord(badge) ? (
          <Chip key={i} label={formatValue(badge.label)} tone={badge.tone} />
        ) : (
          <Chip key={i} label={formatValue(badge)} />
        ),
      )}
    </div>
  );
}

export function BoardBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  const { runAction } = useRenderer();
  const columns = Array.isArray(block.columns) ? block.columns.filter(isRecord) : [];
  const cards = list.filter(isRecord);
  let body;
  if (loading) body = <Spinner />;
  else if (error) body = <p className={styles.error}>{error}</p>;
  else if (columns.length === 0) body = <EmptyState />;
  else
    body = (
      <div
        className={styles.board}
        // Columns side by side scroll sideways by design; the keyboard reaches them too.
        tabIndex={0}
        role="region"
        aria-label={textOf(block.title) || '보드'}
        data-scroll-x
      >
        {columns.map((column, ci) => {
          const id = textOf(column.id);
          const own = cards.filter((card) => textOf(card.columnId) === id);
          return (
            <div key={id || ci} className={styles.boardColumn} data-board-column={id}>
              <div className={styles.boardHead}>
                <span>{formatValue(column.label ?? id)}</span>
                <span>{own.length}</span>
              </div>
              {own.length === 0 && <p className={styles.muted}>비어 있음</p>}
              {own.map((card, i) => {
                const action = isRecord(card.action)
                  ? card.action
                  : isRecord(block.cardAction)
                    ? block.cardAction
                    : null;
                const content = (
                  <>
                    <div>{formatValue(card.title)}</div>
                    {card.subtitle !== undefined && <div className={styles.sub}>{formatValue(card.subtitle)}</div>}
                    {card.value !== undefined && <div>{formatValue(card.value, card.valueType)}</div>}
                    <Badges badges={card.badges} />
                  </>
                );
                return action ? (
                  <button
                    key={textOf(card.id) || i}
                    type="button"
                    className={`${styles.boardCard} ${styles.clickable}`}
                    onClick={() => runAction(action, rowContext(card))}
                  >
                    {content}
                  </button>
                ) : (
                  <div key={textOf(card.id) || i} className={styles.boardCard}>
                    {content}
                  </div>
                );
              })}
            </div>
          );
        })}
      </div>
    );
  return (
    <BlockFrame title={block.title} stale={stale}>
      {body}
    </BlockFrame>
  );
}
