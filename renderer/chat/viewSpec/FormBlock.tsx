import { useMemo, useState, type KeyboardEvent } from 'react';
import { BlockFrame } from './BlockFrame';
import { formFields, initialValues, missingRequired, submittedValues, type FormValue } from './formValues';
import { isRecord, textOf } from './record';
import { useRenderer } from './rendererContext';
import type { ViewBlock } from './types';
import { ui } from './core';
import styles from './viewSpec.module.css';

// Enter that ends an IME composition must not submit the form.
function guardComposition(event: KeyboardEvent) {
  if (event.key === 'Enter' && (event.nativeEvent.isComposing || event.keyCode === 229)) event.preventDefault();
}

export function FormFields({ block }: { block: ViewBlock }) {
  const { busy, runAction } = useRenderer();
  const fields = useMemo(() => formFields(block.fields), [block.fields]);
  const [values, setValues] = useState<Record<string, FormValue>>(() => initialValues(fields));
  const submit = isRecord(block.submit) ? block.submit : null;
  const disabled = busy || !submit || missingRequired(fields, values);
  const set = (name: string, value: FormValue) => setValues((prev) => ({ ...prev, [name]: value }));

  return (
    <form
      className={styles.form}
      onSubmit={(event) => {
        event.preventDefault();
        if (disabled) return;
        void runAction(submit, null, submittedValues(fields, values));
      }}
    >
      {fields.map((field) => {
        const id = `vf-${textOf(block.id)}-${field.name}`;
        const label = (
          <>
            {field.label}
            {field.required && <span className={styles.required}>*</span>}
          </>
        );
        const value = values[field.name];
        if (field.type === 'checkbox') {
          return (
            <label key={field.name} className={styles.field} style={{ flexDirection: 'row', alignItems: 'center' }}>
              <input type="checkbox" checked={value === true} onChange={(e) => set(field.name, e.target.checked)} />
              {field.placeholder || field.label}
              {field.required && <span className={styles.required}>*</span>}
            </label>
          );
        }
        const text = typeof value === 'string' ? value : '';
        let control;
        if (field.type === 'textarea') {
          control = (
            <textarea
              id={id}
              className={styles.input}
              rows={3}
              value={text}
              placeholder={field.placeholder}
              onChange={(e) => set(field.name, e.target.value)}
            />
          );
        } else if (field.type === 'select') {
          control = (
            <select id={id} className={styles.input} value={text} onChange={(e) => set(field.name, e.target.value)}>
              <option value="">선택하세요</option>
              {field.options.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          );
        } else {
          const type = field.type === 'number' || field.type === 'date' || field.type === 'email' ? field.type : 'text';
          control = (
            <input
              id={id}
              className={styles.input}
              type={type}
              value={text}
              placeholder={field.placeholder}
              onKeyDown={guardComposition}
              onChange={(e) => set(field.name, e.target.value)}
            />
          );
        }
        return (
          <div key={field.name} className={styles.field}>
            <label htmlFor={id}>{label}</label>
            {control}
          </div>
        );
      })}
      <div>
        <button type="submit" className={`${ui.button} ${ui.primary}`} disabled={disabled}>
          {busy ? '처리 중…' : textOf(block.submitLabel) || '제출'}
        </button>
      </div>
    </form>
  );
}

export function FormBlock({ block }: { block: ViewBlock }) {
  return (
    <BlockFrame title={block.title}>
      <FormFields block={block} />
    </BlockFrame>
  );
}
