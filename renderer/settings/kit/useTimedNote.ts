import { useCallback, useEffect, useRef, useState } from 'react';

export interface Note {
  kind: 'ok' | 'error';
  text: string;
}

/** A success or error note that goes away 4 seconds after it was set. */
export function useTimedNote(ms = 4000) {
  const [note, setNote] = useState<Note | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const show = useCallback(
    (kind: Note['kind'], text: string) => {
      clearTimeout(timer.current);
      setNote({ kind, text });
      timer.current = setTimeout(() => setNote(null), ms);
    },
    [ms],
  );
  useEffect(() => () => clearTimeout(timer.current), []);
  return { note, show };
}
