import { memo, useMemo, type ReactNode } from 'react';
import { useRowWindow } from '../../core/lib';
import styles from './styles';

const SOURCE_ROW_HEIGHT = 57;
/** Longer lists scroll in their own box and render only the rows in view. */
const WINDOW_FROM = 60;

// One positioned row: with the same item, place and renderer it keeps its DOM
// untouched, so a change to one source re-renders that row alone.
const PlacedRow = memo(function PlacedRow(props: {
  item: unknown;
  top: number;
  renderRow: (item: unknown) => ReactNode;
}) {
  const { item, top, renderRow } = props;
  return (
    <div style={{ position: 'absolute', left: 0, right: 0, top, height: SOURCE_ROW_HEIGHT }}>{renderRow(item)}</div>
  );
});

/** Pass a stable `renderRow` (useCallback): the rows in view then re-render only when their own item changes. */
export function SourceRows<T extends { id: string }>(props: { items: T[]; renderRow: (item: T) => ReactNode }) {
  const { items, renderRow } = props;
  const keys = useMemo(() => items.map((item) => item.id), [items]);
  const {
    scrollerRef,
    listRef,
    onScroll,
    windowed,
    start: first,
    end: last,
    offsets,
  } = useRowWindow({
    keys,
    estimate: SOURCE_ROW_HEIGHT,
    windowFrom: WINDOW_FROM,
    overscan: 6 * SOURCE_ROW_HEIGHT,
    initialHeight: 600,
  });

  if (!windowed) return <div className={styles.rows}>{items.map(renderRow)}</div>;
  return (
    <div ref={scrollerRef} className={`${styles.rows} ${styles.windowedRows}`} onScroll={onScroll}>
      <div ref={listRef} style={{ position: 'relative', height: offsets[items.length] }}>
        {items.slice(first, last).map((item, i) => (
          <PlacedRow
            key={item.id}
            item={item}
            top={offsets[first + i]}
            renderRow={renderRow as (item: unknown) => ReactNode}
          />
        ))}
      </div>
    </div>
  );
}
