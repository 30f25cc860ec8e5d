import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isAbort, useLatestGuard, type LatestTicket } from '../../core/lib';
import type { KnowledgeCard } from '../records';
import { itemsQuery, type KnowledgeFolder, type ListFilter } from './folderRules';
import { knowledgeApi, type KnowledgeStructure, type KnowledgeSummary } from './knowledgeApi';
import type { StructureSelection } from './StructureView';

export type ManagerView = 'list' | 'structure';

export interface CardEdit {
  id: string;
  title: string;
  summary: string;
}

/** Everything shown for one scope (the user's or a team's knowledge); a new scope starts from nothing. */
interface ScopeContent {
  teamId: string | null;
  folders: KnowledgeFolder[] | null;
  summary: KnowledgeSummary | null;
  cards: KnowledgeCard[] | null;
  structure: KnowledgeStructure | null;
  selection: StructureSelection | null;
  filter: ListFilter;
  expanded: string | null;
  editing: CardEdit | null;
  creating: { parentId: string | null } | null;
}

const ALL: ListFilter = { type: 'all' };

const emptyScope = (teamId: string | null): ScopeContent => ({
  teamId,
  folders: null,
  summary: null,
  cards: null,
  structure: null,
  selection: null,
  filter: ALL,
  expanded: null,
  editing: null,
  creating: null,
});

/**
 * The manager's scope (personal or a team), its search and folder filter, and what was loaded for
 * them. Only the newest answer for the current (scope, search, filter) is applied; changing the scope
 * drops everything of the previous one, answers still on their way included.
 */
export function useKnowledgeScope() {
  const [content, setContent] = useState<ScopeContent>(() => emptyScope(null));
  const [q, setQ] = useState('');
  const [view, setView] = useState<ManagerView>('list');
  const foldersGuard = useLatestGuard();
  const cardsGuard = useLatestGuard();
  const structureGuard = useLatestGuard();
  const actionsGuard = useLatestGuard();
  const scopeActions = useRef<LatestTicket | null>(null);
  const { teamId, filter } = content;
  // The loaders read the newest key, so a reload from a timer or a finished change asks for what is shown.
  const key = useRef({ teamId, q, filter, view });
  useEffect(() => {
    key.current = { teamId, q, filter, view };
  });

  // Each answer is applied only to the scope it was asked for.
  const patch = useCallback((scope: string | null, change: Partial<ScopeContent>) => {
    setContent((current) => (current.teamId === scope ? { ...current, ...change } : current));
  }, []);

  const loadFolders = useCallback(() => {
    const ticket = foldersGuard.next();
    const scope = key.current.teamId;
    Promise.all([knowledgeApi.getFolders(scope, ticket.signal), knowledgeApi.getSummary(scope, ticket.signal)]).then(
      ([folders, summary]) => ticket.isCurrent() && patch(scope, { folders, summary }),
      (error: unknown) => {
        if (!isAbort(error)) console.warn('[Vault] load failed:', error);
      },
    );
  }, [foldersGuard, patch]);

  const loadCards = useCallback(() => {
    const ticket = cardsGuard.next();
    const { teamId: scope, q: text, filter: current } = key.current;
    knowledgeApi.getItems(itemsQuery(scope, text, current), ticket.signal).then(
      (list) => {
        if (!ticket.isCurrent()) return;
        patch(scope, { cards: current.type === 'insight' ? list.filter((c) => c.source === 'chat') : list });
      },
      (error: unknown) => {
        if (!isAbort(error)) console.warn('[Vault] items load failed:', error);
      },
    );
  }, [cardsGuard, patch]);

  const loadStructure = useCallback(() => {
    const ticket = structureGuard.next();
    const scope = key.current.teamId;
    knowledgeApi.getStructure(scope, ticket.signal).then(
      (structure) => ticket.isCurrent() && patch(scope, { structure }),
      (error: unknown) => {
        if (!isAbort(error)) console.warn('[Vault] structure load failed:', error);
      },
    );
  }, [structureGuard, patch]);

  const reloadCardsAndFolders = useCallback(() => {
    loadCards();
    loadFolders();
  }, [loadCards, loadFolders]);

  useEffect(() => {
    key.current = { ...key.current, teamId };
    loadFolders();
  }, [teamId, loadFolders]);
  useEffect(() => {
    key.current = { ...key.current, teamId, q, filter };
    loadCards();
  }, [teamId, q, filter, loadCards]);
  useEffect(() => {
    key.current = { ...key.current, teamId, view };
    if (view === 'structure') loadStructure();
  }, [view, teamId, loadStructure]);

  const chooseScope = useCallback(
    (next: string | null) => {
      if (next === key.current.teamId) return;
      // Answers of the old scope are dropped before the new one renders.
      foldersGuard.cancel();
      cardsGuard.cancel();
      structureGuard.cancel();
      actionsGuard.cancel();
      scopeActions.current = null;
      key.current = { ...key.current, teamId: next, filter: ALL };
      setContent(emptyScope(next));
    },
    [foldersGuard, cardsGuard, structureGuard, actionsGuard],
  );

  /** A ticket for a change started now: it stays current until the scope changes or the manager closes. */
  const actionTicket = useCallback((): LatestTicket => {
    const shared = scopeActions.current;
    if (shared?.isCurrent()) return shared;
    const ticket = actionsGuard.next();
    scopeActions.current = ticket;
    return ticket;
  }, [actionsGuard]);

  const set = useCallback((change: Partial<ScopeContent>) => setContent((current) => ({ ...current, ...change })), []);

  // Stable, so the memoised card rows do not render again on every load.
  const toggle = useCallback(
    (id: string) =>
      setContent((current) => ({ ...current, editing: null, expanded: current.expanded === id ? null : id })),
    [],
  );

  return useMemo(
    () => ({
      ...content,
      q,
      view,
      setQ,
      chooseScope,
      actionTicket,
      loadFolders,
      loadStructure,
      reloadCardsAndFolders,
      chooseView: (next: ManagerView) => {
        if (next === 'structure') {
          set({ filter: ALL, selection: null, structure: null });
          setQ('');
        }
        setView(next);
      },
      chooseFilter: (next: ListFilter) => set({ filter: next, expanded: null }),
      /** From the structure to the list of one folder. */
      openFolder: (id: string) => {
        setView('list');
        set({ filter: { type: 'folder', id } });
      },
      select: (selection: StructureSelection | null) => set({ selection }),
      toggle,
      edit: (editing: CardEdit | null) => set({ editing }),
      startCreate: (creating: { parentId: string | null } | null) => set({ creating }),
      collapse: () => set({ expanded: null, editing: null }),
      /** A folder was deleted: the filter on it returns to all. */
      folderGone: (id: string) =>
        setContent((current) =>
          current.filter.type === 'folder' && current.filter.id === id ? { ...current, filter: ALL } : current,
        ),
    }),
    [content, q, view, chooseScope, actionTicket, loadFolders, loadStructure, reloadCardsAndFolders, set, toggle],
  );
}

export type KnowledgeScope = ReturnType<typeof useKnowledgeScope>;
