import { Spinner } from './BlockFrame';
import { formatValue } from './formatValue';
import { isRecord, textOf } from './record';
import { asTone, deltaTrend, TONE_TEXT } from './tones';
import type { ViewBlock } from './types';
import { useBlockList } from './useBlockList';
import styles from './viewSpec.module.css';

const DELTA_CLASS = { up: styles.deltaUp, down: styles.deltaDown, flat: styles.deltaFlat };

export function StatsBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  if (loading) return <Spinner />;
  if (error) return <p className={styles.error}>{error}</p>;
  const items = list.filter(isRecord);
  if (items.length === 0) return null;
  return (
    <div>
      {stale && <p className={styles.stale}>{stale}</p>}
      <div className={styles.tiles}>
        {items.map((item, index) => {
          const delta = textOf(item.delta);
          return (
            <div key={index} className={styles.tile} data-stat-tile>
              <div className={styles.tileLabel}>{formatValue(item.label)}</div>
              <div className={styles.tileValue} style={{ color: TONE_TEXT[asTone(item.tone)] }}>
                {formatValue(item.value, item.type)}
              </div>
              {delta && <div className={DELTA_CLASS[deltaTrend(delta)]}>{delta}</div>}
            </div>
          );
        })}
      </div>
    </div>
  );
}
