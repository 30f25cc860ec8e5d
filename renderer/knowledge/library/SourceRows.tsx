import { memo, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import styles from './styles';

export const SOURCE_ROW_HEIGHT = 57;
/** Longer lists scroll in their own box and render only the rows in view. */
const WINDOW_FROM = 60;
const OVERSCAN = 6;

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
  const box = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(600);
  const windowed = items.length > WINDOW_FROM;
  useLayoutEffect(() => {
    if (windowed && box.current && box.current.clientHeight > 0) setHeight(box.current.clientHeight);
  }, [windowed]);

  if (!windowed) return <div className={styles.rows}>{items.map(renderRow)}</div>;
  const first = Math.max(0, Math.floor(scrollTop / SOURCE_ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(items.length, Math.ceil((scrollTop + height) / SOURCE_ROW_HEIGHT) + OVERSCAN);
  return (
    <div
      ref={box}
      className={`${styles.rows} ${styles.windowedRows}`}
      onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
    >
      <div style={{ position: 'relative', height: items.length * SOURCE_ROW_HEIGHT }}>
        {items.slice(first, last).map((item, i) => (
          <PlacedRow
            key={item.id}
            item={item}
            top={(first + i) * SOURCE_ROW_HEIGHT}
            renderRow={renderRow as (item: unknown) => ReactNode}
          />
        ))}
      </div>
    </div>
  );
}
