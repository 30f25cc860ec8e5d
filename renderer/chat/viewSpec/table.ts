import { isMissing, isRecord, textOf, type Rec } from './record';

export type Align = 'left' | 'right' | 'center';

export interface TableColumn {
  key: string;
  label: string;
  type?: string;
  align?: Align;
  width?: string | number;
}

const MAX_AUTO_COLUMNS = 8;
const SAMPLE_ROWS = 8;
const NUMERIC_SHARE = 0.7;
const NUMERIC_TEXT = /^[₩$]?[\d,.\s]*\d[\d,.\s]*%?원?$/;
const TOTAL_LABELS = new Set(['합계', '총계', '계', 'total', 'sum']);

function asAlign(value: unknown): Align | undefined {
  return value === 'left' || value === 'right' || value === 'center' ? value : undefined;
}

/** The table's columns: its own (plain labels keyed by position for list rows), else the first row's keys. */
export function tableColumns(columns: unknown, rows: readonly unknown[]): TableColumn[] {
  const rowsAreLists = rows.length > 0 && Array.isArray(rows[0]);
  if (Array.isArray(columns) && columns.length > 0) {
    const out: TableColumn[] = [];
    columns.forEach((column, index) => {
      if (isRecord(column)) {
        const key = textOf(column.key);
        if (key === '') return;
        const width = typeof column.width === 'number' || typeof column.width === 'string' ? column.width : undefined;
        out.push({
          key,
          label: textOf(column.label, key),
          type: typeof column.type === 'string' ? column.type : undefined,
          align: asAlign(column.align),
          width,
        });
      } else {
        const label = textOf(column);
        out.push({ key: rowsAreLists ? String(index) : label, label });
      }
    });
    return out;
  }
  const first = rows[0];
  if (Array.isArray(first)) {
    return first.slice(0, MAX_AUTO_COLUMNS).map((_, index) => ({ key: String(index), label: String(index + 1) }));
  }
  if (!isRecord(first)) return [];
  return Object.keys(first)
    .slice(0, MAX_AUTO_COLUMNS)
    .map((key) => ({ key, label: key }));
}

export function cellValue(row: unknown, key: string): unknown {
  if (Array.isArray(row)) return row[Number(key)];
  return isRecord(row) ? row[key] : undefined;
}

export function looksNumeric(value: unknown): boolean {
  if (typeof value === 'number') return Number.isFinite(value);
  return typeof value === 'string' && NUMERIC_TEXT.test(value.trim());
}

/** Right when at least 70 % of the first rows' non-empty values look numeric. */
export function columnAlign(column: TableColumn, rows: readonly unknown[]): Align {
  if (column.align) return column.align;
  let filled = 0;
  let numeric = 0;
  for (const row of rows.slice(0, SAMPLE_ROWS)) {
    const value = cellValue(row, column.key);
    if (isMissing(value)) continue;
    filled += 1;
    if (looksNumeric(value)) numeric += 1;
  }
  return filled > 0 && numeric / filled >= NUMERIC_SHARE ? 'right' : 'left';
}

/** A closing row such as "합계" or "Total" in the first column is drawn as the total. */
export function isTotalRow(row: unknown, columns: readonly TableColumn[]): boolean {
  const first = columns.length > 0 ? cellValue(row, columns[0].key) : undefined;
  const value = first ?? (isRecord(row) ? Object.values(row)[0] : Array.isArray(row) ? row[0] : undefined);
  return typeof value === 'string' && TOTAL_LABELS.has(value.trim().toLowerCase());
}

/** Row context of an action run from a row or a card. */
export function rowContext(row: unknown): { id?: unknown; row: Rec } | null {
  if (!isRecord(row)) return null;
  return { id: row.id ?? row.Id, row };
}
