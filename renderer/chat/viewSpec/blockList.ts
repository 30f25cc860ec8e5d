import { isRecord, type Rec } from './record';

/** The list field each block type draws. */
export const LIST_FIELD: Record<string, string> = {
  stats: 'items',
  table: 'rows',
  board: 'cards',
  chart: 'series',
  cards: 'items',
  timeline: 'items',
  detail: 'fields',
};

const LIST_KEYS = ['items', 'rows', 'list', 'results', 'data', 'leads', 'cards', 'series', 'options'];
const MAX_PAIRS = 12;

function isRecordList(value: unknown): value is Rec[] {
  return Array.isArray(value) && value.length > 0 && value.every(isRecord);
}

/** The list found in a value: itself, its field, a well-known list field, or its first list of records. */
function searchList(source: unknown, field: string, skip: readonly string[] = []): unknown[] | undefined {
  if (Array.isArray(source)) return source;
  if (!isRecord(source)) return undefined;
  if (Array.isArray(source[field])) return source[field] as unknown[];
  for (const key of LIST_KEYS) {
    if (Array.isArray(source[key])) return source[key] as unknown[];
  }
  for (const [key, value] of Object.entries(source)) {
    if (!skip.includes(key) && isRecordList(value)) return value;
  }
  return undefined;
}

/** A record of figures as label and value pairs (its `stats` record when it has one). */
function labelValuePairs(data: Rec): Rec[] {
  const source = isRecord(data.stats) ? data.stats : data;
  const pairs: Rec[] = [];
  for (const [key, value] of Object.entries(source)) {
    if (pairs.length >= MAX_PAIRS) break;
    if (key === 'summary' || value === null || value === undefined || isRecord(value)) continue;
    pairs.push({ label: key, value });
  }
  return pairs;
}

// A block's own structure (table columns, board columns, nested blocks) is never its data.
const STRUCTURAL_KEYS = ['columns', 'blocks', 'fields', 'source', 'submit'];

/** The entries a block draws, from its fetched or inline data first, then from the block itself. */
export function blockList(block: Rec, field: string, data: unknown): unknown[] {
  const fromData = searchList(data, field);
  if (fromData) return fromData;
  if ((field === 'items' || field === 'fields') && isRecord(data)) {
    const pairs = labelValuePairs(data);
    if (pairs.length > 0) return pairs;
  }
  if (Array.isArray(block[field])) return block[field] as unknown[];
  return searchList(block, field, STRUCTURAL_KEYS) ?? [];
}

/** Whether the block carries the list itself (then no spinner is needed while its data loads). */
export function hasOwnList(block: Rec, field: string): boolean {
  return Array.isArray(block[field]) && (block[field] as unknown[]).length > 0;
}
