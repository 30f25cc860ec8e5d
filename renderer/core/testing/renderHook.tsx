// Test helper: renders a hook in a real React root and keeps its latest result.
// Updates arrive from the wire, outside any act() scope, so tests poll with
// vi.waitFor instead.
import type { ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;

export interface Rendered<P, R> {
  readonly current: R;
  rerender(props: P): Promise<void>;
  unmount(): Promise<void>;
  container: HTMLElement;
}

// setImmediate, not setTimeout: tests may fake the latter.
const settle = () => new Promise((resolve) => setImmediate(resolve));

export async function renderHook<P, R>(
  hook: (props: P) => R,
  initial: P,
  wrap?: (result: R) => ReactNode,
): Promise<Rendered<P, R>> {
  let latest!: R;
  const container = document.createElement('div');
  document.body.appendChild(container);
  const root: Root = createRoot(container);
  function Probe({ props }: { props: P }) {
    const result = hook(props);
    latest = result;
    return <>{wrap ? wrap(result) : null}</>;
  }
  flushSync(() => root.render(<Probe props={initial} />));
  await settle();
  return {
    get current() {
      return latest;
    },
    async rerender(props: P) {
      flushSync(() => root.render(<Probe props={props} />));
      await settle();
    },
    async unmount() {
      flushSync(() => root.unmount());
      container.remove();
      await settle();
    },
    container,
  };
}

/**
 * Polls until the check passes, without timers: vi.waitFor would advance faked
 * timers on every try, which is exactly what an expiry test must not do.
 */
export async function until(check: () => void, timeoutMs = 2000): Promise<void> {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      check();
      return;
    } catch (error) {
      if (Date.now() > end) throw error;
      await new Promise((resolve) => setImmediate(resolve));
    }
  }
}
