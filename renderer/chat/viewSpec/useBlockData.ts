import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isRecord, textOf } from './record';
import { refreshIntervalMs } from './refresh';
import { useRenderer } from './rendererContext';
import type { ViewBlock } from './types';
import { FETCH_FAILED, viewDataApi } from './viewDataApi';

export const OFFLINE_TEXT = '바네가 쉬고 있어 최신 정보를 못 가져왔어요.';

export interface BlockData {
  data: unknown;
  loading: boolean;
  error: string | null;
  refetch(): void;
}

interface SkillSource {
  skill: string;
  params: unknown;
  refreshMs: number | null;
}

function skillSource(source: unknown): SkillSource | null {
  if (!isRecord(source) || source.kind !== 'skill') return null;
  const skill = textOf(source.skill);
  if (skill === '') return null;
  return {
    skill,
    params: isRecord(source.params) ? source.params : {},
    refreshMs: refreshIntervalMs(source.refreshSec),
  };
}

function sourceKey(source: unknown): string {
  try {
    return JSON.stringify(source) ?? '';
  } catch {
    return '';
  }
}

/** A block's data: inline, or fetched through the agent's skill (and refreshed on its period). */
export function useBlockData(block: ViewBlock): BlockData {
  const { taskId, registerRefetch } = useRenderer();
  const key = sourceKey(block.source);
  // The source is compared as JSON, so a new but equal spec object fetches nothing.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const skill = useMemo(() => skillSource(block.source), [key]);
  const inline = isRecord(block.source) && block.source.kind === 'inline' ? block.source.data : undefined;
  const [state, setState] = useState<{ key: string; data: unknown; loading: boolean; error: string | null }>(() => ({
    key,
    data: undefined,
    loading: skill !== null,
    error: null,
  }));
  const generation = useRef(0);

  // Starts a fetch; the answer lands only while it is still the latest one.
  const load = useCallback(
    (ticket: number) => {
      if (!skill) return;
      viewDataApi.fetchViewData(taskId ?? '', skill.skill, skill.params).then(
        (answer) => {
          if (ticket !== generation.current) return;
          if ('unavailable' in answer) {
            setState((prev) => ({ ...prev, loading: false, error: answer.offline ? OFFLINE_TEXT : FETCH_FAILED }));
          } else {
            setState({ key, data: answer.data, loading: false, error: null });
          }
        },
        () => {
          if (ticket !== generation.current) return;
          setState((prev) => ({ ...prev, loading: false, error: FETCH_FAILED }));
        },
      );
    },
    [skill, taskId, key],
  );

  const fetchNow = useCallback(() => {
    if (!skill) return;
    const ticket = ++generation.current;
    setState((prev) => ({ key, data: prev.key === key ? prev.data : undefined, loading: true, error: null }));
    load(ticket);
  }, [skill, key, load]);

  useEffect(() => {
    if (!skill) return undefined;
    // The first fetch of a source needs no state change: a new key already reads as loading.
    load(++generation.current);
    const timer = skill.refreshMs === null ? undefined : setInterval(fetchNow, skill.refreshMs);
    return () => {
      if (timer !== undefined) clearInterval(timer);
      // Answers for a source that changed or a block that went away are dropped.
      generation.current += 1;
    };
  }, [skill, load, fetchNow]);

  const blockId = textOf(block.id);
  useEffect(() => {
    if (blockId === '') return undefined;
    return registerRefetch(blockId, fetchNow);
  }, [blockId, registerRefetch, fetchNow]);

  if (!skill) return { data: inline, loading: false, error: null, refetch: fetchNow };
  // Data of an earlier source is never shown for the new one.
  const current = state.key === key;
  return {
    data: current ? state.data : undefined,
    loading: current ? state.loading : true,
    error: current ? state.error : null,
    refetch: fetchNow,
  };
}
