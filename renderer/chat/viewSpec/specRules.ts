import { isRecord, textOf } from './record';
import type { ViewBlock } from './types';

const MAX_DEPTH = 12;

/** Ids of the forms that some action of the view spec opens in a dialog. */
export function targetedFormIds(blocks: readonly ViewBlock[]): Set<string> {
  const ids = new Set<string>();
  const walk = (value: unknown, depth: number) => {
    if (depth > MAX_DEPTH) return;
    if (Array.isArray(value)) {
      for (const entry of value) if (typeof entry === 'object' && entry !== null) walk(entry, depth + 1);
      return;
    }
    if (!isRecord(value)) return;
    if (value.kind === 'form') {
      const id = textOf(value.formId);
      if (id !== '') ids.add(id);
    }
    for (const [key, entry] of Object.entries(value)) {
      // Data rows never hold actions of the view spec; skipping them keeps big tables cheap.
      if (key === 'source' || key === 'rows' || key === 'data') continue;
      if (typeof entry === 'object' && entry !== null) walk(entry, depth + 1);
    }
  };
  walk(blocks, 0);
  return ids;
}

/** The form block with that id, at the top or inside sections. */
export function findForm(blocks: readonly unknown[], formId: string, depth = 0): ViewBlock | null {
  if (depth > MAX_DEPTH) return null;
  for (const block of blocks) {
    if (!isRecord(block) || typeof block.type !== 'string') continue;
    if (block.type === 'form' && textOf(block.id) === formId) return block as ViewBlock;
    if (block.type === 'section' && Array.isArray(block.blocks)) {
      const found = findForm(block.blocks, formId, depth + 1);
      if (found) return found;
    }
  }
  return null;
}

/** The params of a skill run: its own, plus the row it started from, plus a form's values. */
export function skillParams(
  params: unknown,
  context?: { id?: unknown; row: Record<string, unknown> } | null,
  formValues?: Record<string, unknown>,
): Record<string, unknown> {
  const own = isRecord(params) ? params : {};
  const withRow = context ? { ...own, id: context.id, row: context.row } : own;
  return formValues ? { ...withRow, ...formValues } : withRow;
}

export function refreshIds(refresh: unknown): string[] {
  return Array.isArray(refresh) ? refresh.map((id) => textOf(id)).filter((id) => id !== '') : [];
}
