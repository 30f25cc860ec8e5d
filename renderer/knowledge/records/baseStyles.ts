import base from './knowledgeBase.module.css';

export const knowledgeBaseStyles: Readonly<Record<string, string>> = base;

/** A screen's own classes over the shared ones; a class named in both gets both, the screen's rules last. */
export function withBaseStyles(own: Readonly<Record<string, string>>): Readonly<Record<string, string>> {
  const merged: Record<string, string> = { ...base };
  for (const [name, value] of Object.entries(own)) merged[name] = merged[name] ? `${merged[name]} ${value}` : value;
  return merged;
}
