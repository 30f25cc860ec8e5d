import { BlockFrame, EmptyState, Spinner } from './BlockFrame';
import { Badges } from './BoardBlock';
import { formatValue } from './formatValue';
import { isRecord } from './record';
import { useRenderer } from './rendererContext';
import { isSafeUrl } from '../../core/lib';
import { asTone } from './tones';
import type { ViewBlock } from './types';
import { useBlockList } from './useBlockList';
import { ValueCell } from './ValueCell';
import styles from './viewSpec.module.css';

export function Fields({ fields }: { fields: unknown }) {
  const list = Array.isArray(fields) ? fields.filter(isRecord) : [];
  if (list.length === 0) return null;
  return (
    <dl className={styles.fields}>
      {list.map((field, i) => (
        <div key={i} style={{ display: 'contents' }}>
          <dt>{formatValue(field.label)}</dt>
          <dd>
            <ValueCell value={field.value} type={field.type} />
          </dd>
        </div>
      ))}
    </dl>
  );
}

function clampColumns(value: unknown): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? Math.round(value) : 3;
  return Math.min(4, Math.max(1, n));
}

const CARDS_CLASS = ['', styles.cards, `${styles.cards} ${styles.cards2}`, `${styles.cards} ${styles.cards3}`];

export function CardsBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  const { runAction } = useRenderer();
  const items = list.filter(isRecord);
  const columns = clampColumns(block.columns);
  let body;
  if (loading) body = <Spinner />;
  else if (error) body = <p className={styles.error}>{error}</p>;
  else if (items.length === 0) body = <EmptyState />;
  else
    body = (
      <div className={columns >= 4 ? `${styles.cards} ${styles.cards4}` : CARDS_CLASS[columns]}>
        {items.map((item, i) => {
          const action = isRecord(item.action) ? item.action : null;
          const content = (
            <>
              {isSafeUrl(item.image) && <img className={styles.itemImage} src={item.image} alt="" />}
              <div className={styles.itemBody}>
                <strong>{formatValue(item.title)}</strong>
                {item.subtitle !== undefined && <span className={styles.sub}>{formatValue(item.subtitle)}</span>}
                <Badges badges={item.badges} />
                <Fields fields={item.fields} />
              </div>
            </>
          );
          return action ? (
            <button
              key={i}
              type="button"
              className={`${styles.itemCard} ${styles.clickable}`}
              onClick={() => runAction(action)}
            >
              {content}
            </button>
          ) : (
            <div key={i} className={styles.itemCard}>
              {content}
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

const DOT_COLOR = { ok: 'rgb(var(--ok))', warn: 'rgb(var(--warn))', crit: 'rgb(var(--crit))' };

export function TimelineBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  const items = list.filter(isRecord);
  let body;
  if (loading) body = <Spinner />;
  else if (error) body = <p className={styles.error}>{error}</p>;
  else if (items.length === 0) body = <EmptyState />;
  else
    body = (
      <ol className={styles.timeline}>
        {items.map((item, i) => {
          const tone = asTone(item.tone);
          const color = tone === 'ok' || tone === 'warn' || tone === 'crit' ? DOT_COLOR[tone] : 'rgb(var(--brand))';
          return (
            <li key={i} className={styles.timelineItem}>
              <span className={styles.dot} style={{ background: color }} />
              <strong>{formatValue(item.title)}</strong>
              {item.description !== undefined && item.description !== null && (
                <div className={styles.sub}>{formatValue(item.description)}</div>
              )}
              {item.at !== undefined && item.at !== null && (
                <div className={styles.muted}>{formatValue(item.at, 'datetime')}</div>
              )}
            </li>
          );
        })}
      </ol>
    );
  return (
    <BlockFrame title={block.title} stale={stale}>
      {body}
    </BlockFrame>
  );
}

export function DetailBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  if (loading)
    return (
      <BlockFrame title={block.title}>
        <Spinner />
      </BlockFrame>
    );
  if (error)
    return (
      <BlockFrame title={block.title}>
        <p className={styles.error}>{error}</p>
      </BlockFrame>
    );
  const fields = list.filter(isRecord);
  if (fields.length === 0) return null;
  return (
    <BlockFrame title={block.title} stale={stale}>
      <Fields fields={fields} />
    </BlockFrame>
  );
}
