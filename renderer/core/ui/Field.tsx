import { cloneElement, isValidElement, useId, type ReactElement, type ReactNode } from 'react';
import ui from './ui.module.css';

interface ControlProps {
  id?: string;
  'aria-describedby'?: string;
  'aria-invalid'?: boolean;
}

/** A labelled control with an optional hint, unit and error; the control is the one child. */
export function Field({
  label,
  hint,
  unit,
  error,
  className,
  children,
}: {
  label: ReactNode;
  hint?: ReactNode;
  unit?: ReactNode;
  error?: ReactNode;
  className?: string;
  children: ReactElement<ControlProps>;
}) {
  const generated = useId();
  const id = (isValidElement(children) && children.props.id) || generated;
  const hintId = `${id}-hint`;
  const errorId = `${id}-error`;
  const described = [hint ? hintId : '', error ? errorId : '', children.props['aria-describedby'] ?? '']
    .filter(Boolean)
    .join(' ');
  const control = cloneElement(children, {
    id,
    'aria-describedby': described || undefined,
    'aria-invalid': error ? true : children.props['aria-invalid'],
  });
  return (
    <div className={[ui.field, className].filter(Boolean).join(' ')}>
      <label htmlFor={id} className={ui.fieldLabel}>
        {label}
      </label>
      {unit ? (
        <div className={ui.fieldRow}>
          {control}
          <span className={ui.fieldUnit}>{unit}</span>
        </div>
      ) : (
        control
      )}
      {hint && (
        <div id={hintId} className={ui.fieldHint}>
          {hint}
        </div>
      )}
      {error && (
        <div id={errorId} className={ui.fieldError} role="alert">
          {error}
        </div>
      )}
    </div>
  );
}
