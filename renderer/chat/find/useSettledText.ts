import { useEffect, useState } from 'react';

// A screen reader hears the result once typing pauses, not once per key (nor per jamo while composing).
const SETTLE_MS = 350;

export function useSettledText(text: string, delayMs = SETTLE_MS): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    const timer = window.setTimeout(() => setSettled(text), delayMs);
    return () => window.clearTimeout(timer);
  }, [text, delayMs]);
  return settled;
}
