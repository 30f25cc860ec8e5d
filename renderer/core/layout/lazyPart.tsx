import { useEffect, useState, type ComponentType, type CSSProperties } from 'react';
import { LoaderCircle } from 'lucide-react';
import { spinPhase } from './spinPhase';
import { useLatestGuard } from '../lib';

/**
 * How a part that is still loading, or failed to load, takes its place. A 'background' part (one nobody
 * opened, such as an overlay that waits for events) shows nothing and tries again by itself.
 */
export type LazyPlace = 'screen' | 'dialog' | 'inline' | 'background';

export type LazyPart<P> = ComponentType<P> & {
  /** Starts loading without drawing anything (a part the user is likely to open next). */
  preload: () => void;
};

// Below this a load is not worth a spinner: one that flashes for a frame looks like a glitch.
export const LAZY_SPINNER_DELAY_MS = 200;
/** A background part asks again after this, doubling up to a minute. */
export const LAZY_BACKGROUND_RETRY_MS = 5_000;

const LOAD_FAILED = '화면을 불러오지 못했어요.';

/**
 * A component whose code is loaded on first use. Until it arrives its place
 * shows a spinner (after a short delay); a failed load shows a Korean error
 * with a retry that loads again. Once loaded it draws straight away.
 */
export function lazyPart<P extends object>(load: () => Promise<ComponentType<P>>, place: LazyPlace): LazyPart<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const start = (): Promise<ComponentType<P>> =>
    (pending ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        // The next attempt asks again instead of repeating this failure.
        pending = null;
        throw error;
      },
    ));

  function Lazy(props: P) {
    const [state, setState] = useState<'loading' | 'failed' | 'ready'>(() => (loaded ? 'ready' : 'loading'));
    const [attempt, setAttempt] = useState(0);
    const guard = useLatestGuard();
    useEffect(() => {
      // Asked even when the code is here already: it may have arrived after this part was drawn as loading
      // (a preload finishing between the drawing and this effect), and only this brings the drawing along.
      const ticket = guard.next();
      let retry: ReturnType<typeof setTimeout> | undefined;
      start().then(
        () => ticket.isCurrent() && setState('ready'),
        (error: unknown) => {
          console.error('[lazyPart] load failed:', error);
          if (!ticket.isCurrent()) return;
          if (place !== 'background') return setState('failed');
          const wait = Math.min(60_000, LAZY_BACKGROUND_RETRY_MS * 2 ** attempt);
          retry = setTimeout(() => setAttempt((n) => n + 1), wait);
        },
      );
      return () => {
        guard.cancel();
        clearTimeout(retry);
      };
    }, [attempt, guard]);

    if (loaded) {
      const Component = loaded;
      return <Component {...props} />;
    }
    if (place === 'background') return null;
    const onClose = place === 'dialog' ? closeOf(props) : undefined;
    if (state === 'failed') {
      return (
        <LazyFailed
          place={place}
          onRetry={() => {
            setState('loading');
            setAttempt((n) => n + 1);
          }}
          onClose={onClose}
        />
      );
    }
    return <LazyLoading place={place} />;
  }
  Lazy.preload = () => void start().catch(() => {});
  return Lazy;
}

function closeOf(props: object): (() => void) | undefined {
  const onClose = (props as { onClose?: unknown }).onClose;
  return typeof onClose === 'function' ? (onClose as () => void) : undefined;
}

function LazyLoading({ place }: { place: LazyPlace }) {
  const [shown, setShown] = useState(false);
  const [phase] = useState(() => ({ '--spin-phase': spinPhase(performance.now()) }) as CSSProperties);
  useEffect(() => {
    const timer = setTimeout(() => setShown(true), LAZY_SPINNER_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  return (
    <div className={`lazy-part lazy-part--${place}`} role="status" aria-label="불러오는 중" aria-busy="true">
      {shown && (
        <div className="lazy-part__box">
          <LoaderCircle
            size={place === 'screen' ? 28 : 22}
            className="spin loading-screen__icon"
            style={phase}
            aria-hidden
          />
        </div>
      )}
    </div>
  );
}

function LazyFailed({ place, onRetry, onClose }: { place: LazyPlace; onRetry: () => void; onClose?: () => void }) {
  return (
    <div className={`lazy-part lazy-part--${place}`}>
      <div className="lazy-part__box" role="alert">
        <p className="lazy-part__text">{LOAD_FAILED}</p>
        <div className="lazy-part__actions">
          <button type="button" className="lazy-part__button lazy-part__button--primary" onClick={onRetry}>
            다시 시도
          </button>
          {onClose && (
            <button type="button" className="lazy-part__button" onClick={onClose}>
              닫기
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
