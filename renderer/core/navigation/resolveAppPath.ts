import { company } from '../config/company';

export type AppPath =
  | { view: 'chat'; conversationId: string | null; taskId: string | null }
  | { view: 'knowledge' }
  | { view: 'settings'; tab: string | null }
  | { view: 'account' }
  | { view: 'external'; url: string };

/** Turns an in-app link ("/chat?c=1") into a view change; anything unknown opens the web site. */
export function resolveAppPath(path: string, siteUrl: string = company.siteUrl): AppPath {
  const site = siteUrl.replace(/\/+$/, '');
  let url: URL;
  try {
    url = new URL(path, site);
  } catch {
    return { view: 'external', url: siteUrl };
  }
  const route = url.pathname.replace(/^\/[a-z]{2}(?=\/)/, '').replace(/\/+$/, '') || '/';
  const query = (key: string) => url.searchParams.get(key);

  switch (route) {
    case '/chat':
      return { view: 'chat', conversationId: query('c'), taskId: query('task') };
    case '/knowledge':
      return { view: 'knowledge' };
    case '/workboard':
      return { view: 'chat', conversationId: query('c'), taskId: query('t') };
    case '/workboard/dev':
      return { view: 'chat', conversationId: query('c'), taskId: null };
    case '/workspace': {
      const task = query('task');
      return task === null ? { view: 'knowledge' } : { view: 'chat', conversationId: null, taskId: task };
    }
    case '/settings': {
      const tab = query('tab');
      return tab === 'knowledge' ? { view: 'knowledge' } : { view: 'settings', tab };
    }
    case '/account':
      return { view: 'account' };
    default:
      // Always on our own site, whatever host the link named; the fragment is dropped.
      return { view: 'external', url: site + url.pathname + url.search };
  }
}
