import { useEffect, useId, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { pushLayer } from './layers';
import ui from './ui.module.css';

export interface MenuItem {
  label: string;
  /** A second, smaller line under the label. */
  description?: string;
  onSelect: () => void;
  icon?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
}

export interface MenuTriggerProps {
  ref: RefObject<HTMLButtonElement | null>;
  'aria-haspopup': 'menu';
  'aria-expanded': boolean;
  'aria-controls': string | undefined;
  onClick: () => void;
  onKeyDown: (event: React.KeyboardEvent) => void;
}

/**
 * A button that opens a list of actions. Arrow keys, Home and End move between the actions, Enter picks
 * one, Escape or Tab or a press outside closes it; focus goes back to the button.
 */
export function Menu({
  label,
  items,
  trigger,
  align = 'start',
  placement = 'below',
  header,
  className,
}: {
  label: string;
  items: MenuItem[];
  trigger: (props: MenuTriggerProps) => ReactNode;
  align?: 'start' | 'end' | 'stretch';
  /** "beside": to the right of the button, its bottom on the button's (a menu from a side rail). */
  placement?: 'below' | 'above' | 'beside';
  /** Above the actions, not one of them: e.g. who is signed in. */
  header?: ReactNode;
  /** For the wrapper of the button and the list, e.g. to stretch it. */
  className?: string;
}) {
  const [open, setOpen] = useState(false);
  const [focusFirst, setFocusFirst] = useState(true);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const id = useId();

  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) button.current?.focus();
  };

  useLayoutEffect(() => {
    if (!open) return undefined;
    const { remove } = pushLayer(() => close(true));
    const entries = [...(list.current?.querySelectorAll<HTMLElement>('[role="menuitem"]:not(:disabled)') ?? [])];
    (focusFirst ? entries[0] : entries.at(-1))?.focus();
    return remove;
  }, [open, focusFirst]);

  useEffect(() => {
    if (!open) return undefined;
    const onDown = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!list.current?.contains(target) && !button.current?.contains(target)) close(false);
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [open]);

  const move = (event: React.KeyboardEvent) => {
    const entries = [...(list.current?.querySelectorAll<HTMLElement>('[role="menuitem"]:not(:disabled)') ?? [])];
    const at = entries.indexOf(document.activeElement as HTMLElement);
    const to =
      event.key === 'ArrowDown'
        ? (at + 1) % entries.length
        : event.key === 'ArrowUp'
          ? (at - 1 + entries.length) % entries.length
          : event.key === 'Home'
            ? 0
            : event.key === 'End'
              ? entries.length - 1
              : null;
    if (event.key === 'Tab') close(false);
    if (to === null || entries.length === 0) return;
    event.preventDefault();
    entries[to].focus();
  };

  return (
    <span className={[ui.menuOwner, className].filter(Boolean).join(' ')}>
      {trigger({
        ref: button,
        'aria-haspopup': 'menu',
        'aria-expanded': open,
        'aria-controls': open ? id : undefined,
        onClick: () => {
          setFocusFirst(true);
          setOpen((was) => !was);
        },
        onKeyDown: (event) => {
          if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
          event.preventDefault();
          setFocusFirst(event.key === 'ArrowDown');
          setOpen(true);
        },
      })}
      {open && (
        <div
          ref={list}
          id={id}
          role="menu"
          aria-label={label}
          className={[ui.menu, placement === 'beside' ? '' : ui[`menu_${align}`], ui[`menu_${placement}`]].join(' ')}
          onKeyDown={move}
        >
          {header && <div className={ui.menuHeader}>{header}</div>}
          {items.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              tabIndex={-1}
              disabled={item.disabled}
              className={`${ui.menuItem} ${item.danger ? ui.menuDanger : ''}`}
              onClick={() => {
                close(true);
                item.onSelect();
              }}
            >
              {item.icon}
              {item.description ? (
                <span className={ui.menuText}>
                  <span>{item.label}</span>
                  <span className={ui.menuDescription}>{item.description}</span>
                </span>
              ) : (
                item.label
              )}
            </button>
          ))}
        </div>
      )}
    </span>
  );
}
