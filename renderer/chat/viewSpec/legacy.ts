import { finiteNumber, isMissing, isRecord, textOf, type Rec } from './record';
import type { ViewBlock, ViewSpec } from './types';

const ROW_KEYS = ['options', 'items', 'rows', 'list', 'results', 'products', 'candidates', 'entries'];
const TIME_KEYS = ['at', 'time', 'date', 'datetime', 'day', '날짜', '시간', '일시', '일차'];
const TITLE_KEYS = ['title', 'name', 'label', 'activity', '제목', '이름', '항목', '일정'];
const DESCRIPTION_KEYS = ['description', 'desc', 'note', 'memo', 'detail', '설명', '메모', '비고'];
const MAX_SUMMARY = 12;
const DAY_NUMBER = /^\d{1,3}$/;

function nonEmptyList(value: unknown): value is unknown[] {
  return Array.isArray(value) && value.length > 0;
}

function rowList(data: unknown): unknown[] | null {
  if (nonEmptyList(data)) return data;
  if (!isRecord(data)) return null;
  for (const key of ROW_KEYS) if (nonEmptyList(data[key])) return data[key] as unknown[];
  for (const value of Object.values(data)) {
    if (nonEmptyList(value) && value.every(isRecord)) return value;
  }
  return null;
}

function seriesList(data: unknown): unknown[] | null {
  if (!isRecord(data)) return null;
  if (nonEmptyList(data.series)) return data.series;
  const { labels, values } = data;
  if (Array.isArray(labels) && Array.isArray(values) && labels.length === values.length && labels.length > 0) {
    return [
      {
        name: textOf(data.name),
        points: labels.map((label, i) => ({ x: textOf(label), y: finiteNumber(values[i]) ?? 0 })),
      },
    ];
  }
  return null;
}

function firstOf(row: Rec, keys: readonly string[]): unknown {
  for (const key of keys) if (!isMissing(row[key])) return row[key];
  return undefined;
}

function timelineItem(row: unknown): Rec | null {
  if (!isRecord(row)) return null;
  const time = firstOf(row, TIME_KEYS);
  const at =
    typeof time === 'number' || (typeof time === 'string' && DAY_NUMBER.test(time.trim()))
      ? `${String(time).trim()}일차`
      : time;
  const title = firstOf(row, TITLE_KEYS) ?? time ?? '일정';
  return { at, title: textOf(title, '일정'), description: firstOf(row, DESCRIPTION_KEYS) };
}

function summaryFields(data: unknown): Rec[] {
  if (!isRecord(data)) return [];
  const fields: Rec[] = [];
  for (const [key, value] of Object.entries(data)) {
    if (fields.length >= MAX_SUMMARY) break;
    if (value === null || value === undefined || isRecord(value) || Array.isArray(value)) continue;
    fields.push({ label: key, value });
  }
  return fields;
}

/** Older typed outputs (plans, comparisons, charts) as a screen of blocks. */
export function legacyOutputToSpec(kind: unknown, title: unknown, data: unknown): ViewSpec | null {
  if (!isRecord(data) && !Array.isArray(data)) return null;
  const name = textOf(title);
  const blocks: ViewBlock[] = [];
  const rows = rowList(data);
  const table = (): ViewBlock | null =>
    rows ? { type: 'table', title: name || undefined, source: { kind: 'inline', data: rows } } : null;
  let main: ViewBlock | null;
  if (kind === 'DATA_CHART') {
    const series = seriesList(data);
    main = series ? { type: 'chart', chart: 'bar', title: name || undefined, series } : table();
  } else if (kind === 'TRAVEL_PLAN' || kind === 'WEEKLY_CALENDAR') {
    const timed = rows?.some((row) => isRecord(row) && firstOf(row, TIME_KEYS) !== undefined);
    main =
      rows && timed
        ? { type: 'timeline', title: name || undefined, items: rows.map(timelineItem).filter(Boolean) }
        : table();
  } else {
    main = table();
  }
  if (main) blocks.push(main);
  const fields = summaryFields(data);
  if (fields.length > 0) blocks.push({ type: 'detail', title: blocks.length > 0 ? '요약' : name, fields });
  return blocks.length === 0 ? null : { version: 1, blocks };
}
