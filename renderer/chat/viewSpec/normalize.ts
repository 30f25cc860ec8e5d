import { isRecord } from './record';
import type { ViewBlock, ViewSpec } from './types';

function isBlock(value: unknown): value is ViewBlock {
  return isRecord(value) && typeof value.type === 'string';
}

/** The spec in its one shape, or null when the value describes no screen. */
export function normalizeSpec(value: unknown): ViewSpec | null {
  if (!isRecord(value) || !Array.isArray(value.blocks)) return null;
  const blocks = value.blocks.filter(isBlock);
  const title = typeof value.title === 'string' ? value.title : undefined;
  if (blocks.length === 0 && title === undefined) return null;
  return title === undefined ? { version: 1, blocks } : { version: 1, title, blocks };
}

export function looksLikeViewSpec(value: unknown): boolean {
  return isRecord(value) && Array.isArray(value.blocks) && value.blocks.some(isBlock);
}
