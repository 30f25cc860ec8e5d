import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  findMatches,
  keepPosition,
  prepareFindableTexts,
  stepPosition,
  type FindableMessage,
  type FindMatch,
} from './textSearch';

// Slices of text preparation between frames while the bar is open and nothing is typed yet.
const PREPARE_SLICE_MS = 6;

/** What the timeline shows of a search: every match of `query`, the current one revealed once per `seq`. */
export interface FindTarget {
  query: string;
  /** The query's last syllable is still being composed by an input method. */
  composing: boolean;
  id: string | null;
  occurrence: number;
  seq: number;
}

export interface RoomFind {
  open: boolean;
  query: string;
  matches: readonly FindMatch[];
  position: number;
  target: FindTarget | null;
  show: () => void;
  close: () => void;
  search: (query: string, composing: boolean) => void;
  step: (direction: 1 | -1) => void;
}

/** Find in the open room over its loaded messages; closed again for another room. */
export function useRoomFind(room: string, messages: readonly FindableMessage[]): RoomFind {
  const [state, setState] = useState({ room, open: false, query: '', composing: false });
  const here = state.room === room ? state : { room, open: false, query: '', composing: false };
  const [selected, setSelected] = useState<FindMatch | null>(null);
  const [seq, setSeq] = useState(0);
  const query = here.open ? here.query : '';
  const composing = here.open && here.composing;
  const matches = useMemo(() => findMatches(messages, query, composing), [messages, query, composing]);
  const position = keepPosition(selected, matches);
  const current = position >= 0 ? matches[position] : null;

  useEffect(() => {
    if (!here.open) return;
    let timer = 0;
    const slice = (from: number) => {
      const next = prepareFindableTexts(messages, from, PREPARE_SLICE_MS);
      if (next < messages.length) timer = window.setTimeout(() => slice(next), 0);
    };
    timer = window.setTimeout(() => slice(0), 0);
    return () => window.clearTimeout(timer);
  }, [here.open, messages]);

  // Matches that appear where there were none (older messages loaded, a new message) are shown.
  const hadMatches = useRef(false);
  useEffect(() => {
    const has = matches.length > 0;
    if (has && !hadMatches.current) setSeq((n) => n + 1);
    hadMatches.current = has;
  }, [matches.length]);

  const target = useMemo<FindTarget | null>(
    () =>
      here.open && query.trim() !== ''
        ? { query, composing, id: current?.id ?? null, occurrence: current?.occurrence ?? 0, seq }
        : null,
    [here.open, query, composing, current?.id, current?.occurrence, seq],
  );

  const show = useCallback(
    () => setState((s) => ({ room, open: true, query: s.room === room ? s.query : '', composing: false })),
    [room],
  );
  const close = useCallback(() => {
    setState({ room, open: false, query: '', composing: false });
    setSelected(null);
  }, [room]);
  const search = useCallback(
    (next: string, composingNow: boolean) => {
      setState({ room, open: true, query: next, composing: composingNow });
      setSeq((n) => n + 1);
    },
    [room],
  );
  const step = useCallback(
    (direction: 1 | -1) => {
      if (matches.length === 0) return;
      setSelected(matches[stepPosition(position, matches.length, direction)]);
      setSeq((n) => n + 1);
    },
    [matches, position],
  );

  return { open: here.open, query, matches, position, target, show, close, search, step };
}
