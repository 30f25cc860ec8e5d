import { HttpError, MESSAGES } from './httpUtil.ts';

// Path templates: "/api/conversations/:id/messages" matches one path segment
// per ":name" and hands the decoded segments over by name.

export interface PathTemplate {
  readonly template: string;
  /** The named segments of a matching path, else null. */
  match(pathname: string): Record<string, string> | null;
}

const NAME = /^:([A-Za-z_][A-Za-z0-9_]*)$/;

export function pathTemplate(template: string): PathTemplate {
  if (!template.startsWith('/')) throw new Error(`a path template starts with "/": ${template}`);
  const names: string[] = [];
  const source = template
    .split('/')
    .map((segment) => {
      const named = NAME.exec(segment);
      if (named) {
        if (names.includes(named[1])) throw new Error(`":${named[1]}" appears twice in ${template}`);
        names.push(named[1]);
        return '([^/]+)';
      }
      return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    })
    .join('/');
  const pattern = new RegExp(`^${source}$`);
  return {
    template,
    match(pathname) {
      const found = pattern.exec(pathname);
      if (!found) return null;
      const params: Record<string, string> = {};
      names.forEach((name, i) => {
        try {
          params[name] = decodeURIComponent(found[i + 1]);
        } catch {
          throw new HttpError(400, MESSAGES.badJson);
        }
      });
      return params;
    },
  };
}
