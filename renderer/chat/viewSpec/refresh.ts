import { finiteNumber } from './record';

const MIN_REFRESH_SEC = 5;
// Timers longer than about 24.8 days fire at once; a day is plenty for a screen.
const MAX_REFRESH_SEC = 86_400;

/** The refresh period in milliseconds, or null when the value is not a usable period. */
export function refreshIntervalMs(refreshSec: unknown): number | null {
  const n = finiteNumber(refreshSec);
  if (n === undefined || n <= 0) return null;
  return Math.min(MAX_REFRESH_SEC, Math.max(MIN_REFRESH_SEC, n)) * 1000;
}
