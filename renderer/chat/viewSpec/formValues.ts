import { isRecord, textOf } from './record';

export type FormValue = string | boolean;

export interface FormField {
  name: string;
  label: string;
  type: string;
  required: boolean;
  placeholder: string;
  defaultValue: unknown;
  options: { value: string; label: string }[];
}

export function formFields(fields: unknown): FormField[] {
  if (!Array.isArray(fields)) return [];
  return fields.filter(isRecord).flatMap((field) => {
    const name = textOf(field.name);
    if (name === '') return [];
    const options = Array.isArray(field.options)
      ? field.options.filter(isRecord).map((option) => ({
          value: textOf(option.value),
          label: textOf(option.label, textOf(option.value)),
        }))
      : [];
    return [
      {
        name,
        label: textOf(field.label, name),
        type: textOf(field.type, 'text'),
        required: field.required === true,
        placeholder: textOf(field.placeholder),
        defaultValue: field.defaultValue,
        options,
      },
    ];
  });
}

export function initialValues(fields: readonly FormField[]): Record<string, FormValue> {
  const values: Record<string, FormValue> = {};
  for (const field of fields) {
    if (field.type === 'checkbox') values[field.name] = field.defaultValue === true || field.defaultValue === 'true';
    else values[field.name] = textOf(field.defaultValue);
  }
  return values;
}

/** A required field is blank as trimmed text; a required check box must be ticked. */
export function missingRequired(fields: readonly FormField[], values: Record<string, FormValue>): boolean {
  return fields.some((field) => {
    if (!field.required) return false;
    const value = values[field.name];
    return typeof value === 'boolean' ? !value : (value ?? '').trim() === '';
  });
}

/** The values a skill receives: numbers as numbers when they are finite, the rest as entered. */
export function submittedValues(
  fields: readonly FormField[],
  values: Record<string, FormValue>,
): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const field of fields) {
    const value = values[field.name];
    if (field.type === 'number' && typeof value === 'string' && value.trim() !== '') {
      const n = Number(value);
      out[field.name] = Number.isFinite(n) ? n : value;
    } else out[field.name] = value;
  }
  return out;
}
