import { useMemo } from 'react';
import { blockList, hasOwnList, LIST_FIELD } from './blockList';
import type { ViewBlock } from './types';
import { useBlockData } from './useBlockData';

export interface BlockListState {
  list: unknown[];
  /** Show only the spinner. */
  loading: boolean;
  /** Show only the error (nothing to draw). */
  error: string | null;
  /** Drawn list with a failed refresh: an amber note under the title. */
  stale: string | null;
  data: unknown;
}

export function useBlockList(block: ViewBlock): BlockListState {
  const field = LIST_FIELD[block.type] ?? 'items';
  const { data, loading, error } = useBlockData(block);
  const list = useMemo(() => blockList(block, field, data), [block, field, data]);
  return {
    list,
    data,
    loading: loading && !hasOwnList(block, field) && list.length === 0,
    error: error && list.length === 0 ? error : null,
    stale: error && list.length > 0 ? error : null,
  };
}
