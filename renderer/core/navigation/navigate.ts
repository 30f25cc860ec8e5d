/** The views of the main layout. */
export type View = 'chat' | 'knowledge' | 'account' | 'settings';

export const NAVIGATE_EVENT = 'orvane:navigate';

export interface NavigateDetail {
  view: 'chat' | 'knowledge';
  sourceId?: string;
}

export function dispatchNavigate(detail: NavigateDetail): void {
  window.dispatchEvent(new CustomEvent<NavigateDetail>(NAVIGATE_EVENT, { detail }));
}

export function goChat(): void {
  dispatchNavigate({ view: 'chat' });
}

/** Opens the knowledge view on one source; the view reads "source" from the address when re-created. */
export function openKnowledgeSource(sourceId: string): void {
  const url = new URL(window.location.href);
  url.searchParams.set('source', sourceId);
  window.history.replaceState(window.history.state, '', url);
  dispatchNavigate({ view: 'knowledge', sourceId });
}
