import { useMemo, type CSSProperties } from 'react';
import { useRowWindow } from '../../core/lib';
import { BlockFrame, EmptyState, Spinner } from './BlockFrame';
import { isRecord, textOf } from './record';
import { useRenderer } from './rendererContext';
import { cellValue, columnAlign, isTotalRow, rowContext, tableColumns } from './table';
import type { ViewBlock } from './types';
import { useBlockList } from './useBlockList';
import { ValueCell } from './ValueCell';
import styles from './viewSpec.module.css';

const ROW_HEIGHT = 34;
/** Longer tables draw only the rows in view (plus a margin). */
const WINDOW_FROM = 200;

/** Table rows are keyed by their place: a block's rows carry no id. */
function placeKeys(count: number): string[] {
  return Array.from({ length: count }, (_, i) => String(i));
}

export function TableBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  const { runAction } = useRenderer();
  const rows = list;
  const columns = useMemo(() => tableColumns(block.columns, rows), [block.columns, rows]);
  const aligns = useMemo(() => columns.map((column) => columnAlign(column, rows)), [columns, rows]);
  const keys = useMemo(() => placeKeys(rows.length), [rows.length]);
  const {
    scrollerRef,
    listRef,
    onScroll,
    windowed,
    start: first,
    end: last,
    offsets,
  } = useRowWindow<HTMLDivElement, HTMLTableSectionElement>({
    keys,
    estimate: ROW_HEIGHT,
    windowFrom: WINDOW_FROM,
    overscan: 10 * ROW_HEIGHT,
    initialHeight: 15 * ROW_HEIGHT,
  });
  const rowAction = isRecord(block.rowAction) ? block.rowAction : null;

  let body;
  if (loading) body = <Spinner />;
  else if (error) body = <p className={styles.error}>{error}</p>;
  else if (rows.length === 0 || columns.length === 0) body = <EmptyState text={block.emptyText} />;
  else {
    const pad = (height: number) =>
      height > 0 ? (
        <tr aria-hidden style={{ height }}>
          <td colSpan={columns.length} style={{ padding: 0, border: 'none' }} />
        </tr>
      ) : null;
    body = (
      <div
        className={styles.tableScroll}
        // A scrolled table is reached and moved with the keyboard too.
        tabIndex={0}
        role="region"
        aria-label={textOf(block.title) || '표'}
        // A short table draws every row and needs no view read.
        ref={windowed ? scrollerRef : undefined}
        onScroll={windowed ? onScroll : undefined}
      >
        <table className={styles.table}>
          <thead>
            <tr>
              {columns.map((column, i) => (
                <th key={column.key} style={{ textAlign: aligns[i], width: column.width } as CSSProperties}>
                  {column.label}
                </th>
              ))}
            </tr>
          </thead>
          <tbody ref={listRef}>
            {pad(offsets[first])}
            {rows.slice(first, last).map((row, offset) => {
              const index = first + offset;
              const total = isTotalRow(row, columns);
              const className = [rowAction ? styles.clickable : '', total ? styles.totalRow : ''].join(' ').trim();
              return (
                <tr
                  key={index}
                  className={className || undefined}
                  data-total={total || undefined}
                  onClick={rowAction ? () => runAction(rowAction, rowContext(row)) : undefined}
                >
                  {columns.map((column, i) => (
                    <td key={column.key} style={{ textAlign: aligns[i] }}>
                      <ValueCell value={cellValue(row, column.key)} type={column.type} />
                    </td>
                  ))}
                </tr>
              );
            })}
            {pad(offsets[rows.length] - offsets[last])}
          </tbody>
        </table>
      </div>
    );
  }
  return (
    <BlockFrame title={block.title} stale={stale}>
      {body}
    </BlockFrame>
  );
}
