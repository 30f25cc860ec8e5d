import { ui } from '../../core/ui';
import own from './knowledgeBase.module.css';

// Buttons are the interface kit's; `ghost` is its quiet variant.
const base: Readonly<Record<string, string>> = {
  ...own,
  button: ui.button,
  primary: ui.primary,
  ghost: ui.quiet,
  danger: ui.danger,
};

export const knowledgeBaseStyles: Readonly<Record<string, string>> = base;

/** A screen's own classes over the shared ones; a class named in both gets both, the screen's rules last. */
export function withBaseStyles(own: Readonly<Record<string, string>>): Readonly<Record<string, string>> {
  const merged: Record<string, string> = { ...base };
  for (const [name, value] of Object.entries(own)) merged[name] = merged[name] ? `${merged[name]} ${value}` : value;
  return merged;
}
