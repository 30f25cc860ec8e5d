import { X } from 'lucide-react';
import { createPortal } from 'react-dom';
import { useId, useLayoutEffect, useRef, type ReactNode, type Ref } from 'react';
import { focusables, trapTab } from './focus';
import { isTopLayer, pushLayer } from './layers';
import ui from './ui.module.css';

export type DialogSize = 'sm' | 'md' | 'lg' | 'xl';

export interface DialogProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  /** One line under the title. */
  description?: ReactNode;
  /** Before the title, e.g. a back button. */
  leading?: ReactNode;
  /** Under the title row, e.g. step marks. */
  headerExtra?: ReactNode;
  /** The actions row, kept in view below the scrolling body. */
  footer?: ReactNode;
  size?: DialogSize;
  /** False while nothing may close the dialog (a request is running): Escape, backdrop and close button rest. */
  closable?: boolean;
  /** False when a press on the backdrop must not close (forms that lose typing). */
  dismissOnBackdrop?: boolean;
  /** False where the footer's own answer buttons are the way out (a question). */
  closeButton?: boolean;
  className?: string;
  bodyClassName?: string;
  bodyRef?: Ref<HTMLDivElement>;
}

/**
 * A modal dialog: labelled by its title, with a close button, Escape, focus kept inside while it is the
 * topmost layer and given back to where it was when it closes.
 */
export function Dialog({
  title,
  onClose,
  children,
  description,
  leading,
  headerExtra,
  footer,
  size = 'md',
  closable = true,
  dismissOnBackdrop = true,
  closeButton = true,
  className,
  bodyClassName,
  bodyRef,
}: DialogProps) {
  const panel = useRef<HTMLDivElement>(null);
  const layer = useRef<number>(0);
  const descriptionId = useId();
  const close = useRef(onClose);
  const canClose = useRef(closable);
  useLayoutEffect(() => {
    close.current = onClose;
    canClose.current = closable;
  });

  useLayoutEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const { id, remove } = pushLayer(() => canClose.current && close.current());
    layer.current = id;
    const root = panel.current;
    if (root && !root.contains(document.activeElement)) {
      // The first control of the body, else the dialog itself (its title is read out).
      const first = focusables(root).find((el) => !el.hasAttribute('data-dialog-close'));
      (first ?? root).focus();
    }
    // A click on the backdrop or the page must not leave focus outside.
    const onFocusIn = (event: FocusEvent) => {
      if (!isTopLayer(id) || !root || root.contains(event.target as Node)) return;
      root.focus();
    };
    document.addEventListener('focusin', onFocusIn);
    return () => {
      document.removeEventListener('focusin', onFocusIn);
      remove();
      const focusLost =
        !document.activeElement || document.activeElement === document.body || root?.contains(document.activeElement);
      if (previous?.isConnected && focusLost) previous.focus();
    };
  }, []);

  // On the document's own layer, so no floating panel of the page is drawn over the dialog.
  return createPortal(
    <div
      className={ui.backdrop}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && closable && dismissOnBackdrop) onClose();
      }}
    >
      <div
        ref={panel}
        className={[ui.dialog, ui[size], className].filter(Boolean).join(' ')}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        aria-describedby={description ? descriptionId : undefined}
        tabIndex={-1}
        onKeyDown={(event) => {
          if (isTopLayer(layer.current) && panel.current) trapTab(event, panel.current);
        }}
      >
        <div className={ui.dialogHead}>
          {leading}
          <div className={ui.dialogHeading}>
            <h2 className={ui.dialogTitle}>{title}</h2>
            {description && (
              <div id={descriptionId} className={ui.dialogDescription}>
                {description}
              </div>
            )}
          </div>
          {closeButton && (
            <button
              type="button"
              className={ui.dialogClose}
              aria-label="닫기"
              data-dialog-close
              disabled={!closable}
              onClick={onClose}
            >
              <X size={18} aria-hidden />
            </button>
          )}
        </div>
        {headerExtra}
        <div ref={bodyRef} className={[ui.dialogBody, bodyClassName].filter(Boolean).join(' ')}>
          {children}
        </div>
        {footer && <div className={ui.dialogFooter}>{footer}</div>}
      </div>
    </div>,
    document.body,
  );
}
