// One turn of the .spin animation (boot.css).
const SPIN_PERIOD_MS = 900;

/**
 * The animation delay that puts a spinner at the angle the page's clock gives, so a spinner drawn later
 * turns in step with one drawn earlier and replacing it shows no jump.
 */
export function spinPhase(now: number): string {
  return `${-Math.round(now % SPIN_PERIOD_MS)}ms`;
}
