import { cloneElement, useEffect, useId, useRef, useState, type ReactElement } from 'react';
import { useLayersOpened } from './layers';
import ui from './ui.module.css';

const DELAY_MS = 400;

interface OwnerProps {
  'aria-describedby'?: string;
}

/**
 * A short text shown beside its owner (the one child) on hover or keyboard focus. It goes with its
 * owner, on Escape, and whenever a dialog or menu opens.
 */
export function Tooltip({
  text,
  side = 'top',
  describes = true,
  children,
}: {
  text: string;
  side?: 'top' | 'bottom' | 'right';
  /** False when the text only repeats the owner's own label (an icon button's), so it is not read twice. */
  describes?: boolean;
  children: ReactElement<OwnerProps>;
}) {
  const [open, setOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const id = useId();
  const layers = useLayersOpened();
  const [seenLayers, setSeenLayers] = useState(layers);
  if (layers !== seenLayers) {
    setSeenLayers(layers);
    setOpen(false);
  }

  useEffect(() => () => clearTimeout(timer.current), []);
  useEffect(() => {
    if (!open) return undefined;
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && setOpen(false);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open]);

  const show = (now: boolean) => {
    clearTimeout(timer.current);
    if (now) setOpen(true);
    else timer.current = setTimeout(() => setOpen(true), DELAY_MS);
  };
  const hide = () => {
    clearTimeout(timer.current);
    setOpen(false);
  };
  const described = children.props['aria-describedby'];
  const owner = cloneElement(children, {
    'aria-describedby': open && describes ? [described, id].filter(Boolean).join(' ') : described,
  });
  return (
    <span
      className={ui.tooltipOwner}
      onMouseEnter={() => show(false)}
      onMouseLeave={hide}
      onFocus={(event) => (event.target as HTMLElement).matches?.(':focus-visible') && show(true)}
      onBlur={hide}
    >
      {owner}
      {open && (
        <span
          id={id}
          role="tooltip"
          aria-hidden={describes ? undefined : true}
          className={`${ui.tooltip} ${ui[`tip_${side}`]}`}
        >
          {text}
        </span>
      )}
    </span>
  );
}
