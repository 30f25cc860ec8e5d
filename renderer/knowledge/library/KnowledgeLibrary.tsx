import { AlertCircle, AudioLines, Camera, FileUp, Loader2, MonitorPlay, PenLine, Repeat } from 'lucide-react';
import { memo, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { pcBridge } from '../../core/bridge';
import { useLatestGuard } from '../../core/lib';
import { useReconnected } from '../../core/realtime/useReconnected';
import { useSocketEvent } from '../../core/realtime/useSocketEvent';
import { teamApi, type TeamSummary } from '../../settings/teams';
import { KnowledgeManager } from '../manager';
import {
  EMPTY_CATEGORIES,
  KIND_LABEL,
  TEACH_KINDS,
  isInProgress,
  kindLabel,
  relativeTime,
  studioApi,
  type Categories,
  type Category,
  type KnowledgeSource,
  type TeachKind,
} from '../records';
import { SourcePanel } from '../review';
import { TeachDialog, workflowSession } from '../teach';
import { DomainPanel } from './DomainPanel';
import styles from './styles';
import { eventToastText, readSourceEvent, sourceLine, withNewSource } from './sourceEvents';
import { createSourceStore, useLiveSource, useSourceList, type SourceStore } from './sourceStore';
import { SourceRows } from './SourceRows';
import { Toast, type ToastState } from './Toast';

export const KIND_ICON: Record<string, ReactNode> = {
  AUTOMATION: <Repeat size={18} aria-hidden />,
  NOTE: <PenLine size={18} aria-hidden />,
  AUDIO: <AudioLines size={18} aria-hidden />,
  IMAGE: <Camera size={18} aria-hidden />,
  FILE: <FileUp size={18} aria-hidden />,
  WORKFLOW: <MonitorPlay size={18} aria-hidden />,
};

const TILE_TEXT: Record<TeachKind, string> = {
  AUTOMATION: '매번 하는 일을 질문 몇 개로 알려 주면 순서를 익혀요',
  NOTE: '알고 있는 방법이나 규칙을 편하게 적어요',
  AUDIO: '설명이나 회의를 녹음하면 받아써서 정리해요',
  IMAGE: '사이트나 프로그램 화면을 찍어 쓰는 법을 알려요',
  FILE: '매뉴얼, 양식, 보고서 파일을 올려요',
  WORKFLOW: '평소처럼 일하면 무엇을 어떤 순서로 했는지 기록해요',
};

const SHOWN_ROWS = 5;

/** What the address carries across a rebuild of the page. */
function readAddress(): { sourceId: string | null; manage: boolean } {
  const params = new URLSearchParams(window.location.search);
  const manage = params.get('view') === 'manage';
  return { manage, sourceId: manage ? null : params.get('source') || null };
}

function writeAddress(sourceId: string | null, manage: boolean): void {
  const url = new URL(window.location.href);
  if (sourceId) url.searchParams.set('source', sourceId);
  else url.searchParams.delete('source');
  if (manage) url.searchParams.set('view', 'manage');
  else url.searchParams.delete('view');
  if (url.href !== window.location.href) window.history.replaceState(window.history.state, '', url);
}

const SourceRow = memo(function SourceRow({
  source,
  onOpen,
}: {
  source: KnowledgeSource;
  onOpen: (id: string) => void;
}) {
  const line = sourceLine(source, kindLabel(source.kind), relativeTime(source.createdAt));
  return (
    <button type="button" className={`${styles.row} ${styles.sourceRow}`} onClick={() => onOpen(source.id)}>
      {KIND_ICON[source.kind] ?? KIND_ICON.NOTE}
      <div className={styles.rowMain}>
        <div className={styles.rowTitle}>
          <bdi>{source.title}</bdi>
        </div>
        <div className={styles.rowLine}>
          {isInProgress(source.status) && (
            <>
              <Loader2 size={12} className={styles.spin} aria-hidden /> 바네가 정리하는 중 ·
            </>
          )}
          {source.status === 'FAILED' && (
            <span className={styles.failed}>
              <AlertCircle size={12} aria-hidden /> 정리하지 못했어요 ·
            </span>
          )}{' '}
          {line}
        </div>
      </div>
      {source.canAutomate && <span className={styles.badge}>대신 할 수 있어요</span>}
      {source.questionCount > 0 && <span className={styles.badge}>궁금한 점 {source.questionCount}</span>}
    </button>
  );
});

// A row that follows its own source's live state, apart from the rest of the list.
const LiveSourceRow = memo(function LiveSourceRow(props: {
  store: SourceStore;
  id: string;
  onOpen: (id: string) => void;
}) {
  const source = useLiveSource(props.store, props.id);
  return source ? <SourceRow source={source} onOpen={props.onOpen} /> : null;
});

function DomainTile({ category, onOpen }: { category: Category; onOpen: () => void }) {
  const parts = [
    category.mine > 0 ? `알려준 것 ${category.mine}` : '',
    category.learned > 0 ? `배운 것 ${category.learned}` : '',
    category.howTo > 0 ? `하는 순서 ${category.howTo}` : '',
    ...category.recent.slice(0, 2).map((r) => r.title),
  ].filter((p) => p !== '');
  return (
    <button type="button" className={styles.domainTile} onClick={onOpen}>
      <span className={styles.tileLabel}>{category.name}</span>
      <span className={styles.count}>{category.count}</span>
      <span className={styles.small}>{parts.join(' · ')}</span>
    </button>
  );
}

// The page's sections are memoised apart from the source list, so a live source
// event re-renders the list (and only the row it changed), not the whole page.
const PageHeader = memo(function PageHeader(props: {
  teams: TeamSummary[];
  teamId: string | null;
  onChooseScope: (teamId: string | null) => void;
  onManage: () => void;
}) {
  const { teams, teamId, onChooseScope, onManage } = props;
  return (
    <header className={styles.header}>
      <div className={styles.headerText}>
        <h1 className={styles.title}>지식</h1>
        <p className={styles.lead}>내 일을 바네에게 알려 주세요. 바네가 정리해서 기억하고, 일할 때 꺼내 써요.</p>
      </div>
      {teams.length > 0 && (
        <label className={styles.scope}>
          누구의 지식
          <select
            className={styles.select}
            value={teamId ?? ''}
            onChange={(e) => onChooseScope(e.target.value || null)}
          >
            <option value="">내 지식</option>
            {teams.map((team) => (
              <option key={team.id} value={team.id}>
                팀 · <bdi>{team.name}</bdi>
              </option>
            ))}
          </select>
        </label>
      )}
      <button type="button" className={styles.button} onClick={onManage}>
        모두 보기·정리
      </button>
    </header>
  );
});

const TeachTiles = memo(function TeachTiles(props: {
  teamId: string | null;
  onTeach: (teach: { kind: TeachKind; teamId: string | null }) => void;
}) {
  const { teamId, onTeach } = props;
  return (
    <section className={styles.section}>
      <div className={styles.sectionHead}>
        <h2 className={styles.sectionTitle}>바네에게 알려주기</h2>
        <span className={styles.muted}>편한 방법을 하나 고르세요.</span>
      </div>
      <div className={styles.tiles}>
        {TEACH_KINDS.map((kind, i) => (
          <button
            key={kind}
            type="button"
            className={`${styles.tile} ${i === 0 ? styles.tileFirst : ''}`}
            onClick={() => onTeach({ kind, teamId })}
          >
            {KIND_ICON[kind]}
            <span className={styles.tileLabel}>{KIND_LABEL[kind]}</span>
            <span className={styles.small}>{TILE_TEXT[kind]}</span>
            {kind === 'WORKFLOW' && !pcBridge && <span className={styles.tag}>PC 앱</span>}
          </button>
        ))}
      </div>
    </section>
  );
});

const DomainSection = memo(function DomainSection(props: {
  teamId: string | null;
  categories: Categories | null;
  onOpenDomain: (category: Category) => void;
  onManage: () => void;
}) {
  const { teamId, categories, onOpenDomain, onManage } = props;
  const totals = (categories ?? EMPTY_CATEGORIES).totals;
  return (
    <section className={styles.section} aria-label={teamId ? '팀 지식' : '내 지식'}>
      <div className={styles.sectionHead}>
        <h2 className={styles.sectionTitle}>{teamId ? '팀 지식' : '내 지식'}</h2>
        <span className={styles.muted}>
          내가 알려준 것 {totals.mine} · 바네가 배운 것 {totals.learned}
          {totals.shared > 0 && ` · 공용 지식 ${totals.shared}개도 함께 써요`}
        </span>
        {totals.pendingReview > 0 && (
          <button type="button" className={`${styles.chip} ${styles.warnChip}`} onClick={onManage}>
            확인해 주세요 {totals.pendingReview}
          </button>
        )}
      </div>
      <p className={styles.muted}>일의 종류별로 모았어요. 바네는 요청에 맞는 기억을 골라 써요.</p>
      {categories === null ? (
        <div className={styles.center}>
          <Loader2 className={styles.spin} size={20} aria-label="불러오는 중" />
        </div>
      ) : categories.categories.length === 0 ? (
        <p className={styles.muted}>알려주거나 채팅으로 일을 시키면 여기에 쌓여요.</p>
      ) : (
        <div className={styles.tiles}>
          {categories.categories.map((category) => (
            <DomainTile key={category.key} category={category} onOpen={() => onOpenDomain(category)} />
          ))}
        </div>
      )}
    </section>
  );
});

/** The knowledge page: teaching tiles, taught sources with live progress, knowledge by domain. */
export function KnowledgeLibrary({ onGoChat }: { onGoChat: () => void }) {
  const [initial] = useState(readAddress);
  const [teams, setTeams] = useState<TeamSummary[]>([]);
  const [teamId, setTeamId] = useState<string | null>(null);
  const [manage, setManage] = useState(initial.manage);
  const [teach, setTeach] = useState<{ kind: TeachKind; teamId: string | null } | null>(null);
  const [store] = useState(createSourceStore);
  const sources = useSourceList(store);
  const [showAll, setShowAll] = useState(false);
  const [categories, setCategories] = useState<Categories | null>(null);
  const [openSource, setOpenSource] = useState<string | null>(initial.sourceId);
  // Bumped by an event for the source whose panel is open, so the panel reads it again.
  const [openVersion, setOpenVersion] = useState(0);
  const [openDomain, setOpenDomain] = useState<Category | null>(null);
  const [toast, setToast] = useState<ToastState | null>(null);
  const sourcesGuard = useLatestGuard();
  const categoriesGuard = useLatestGuard();
  const scopeRef = useRef(teamId);
  const openSourceRef = useRef(openSource);
  const teamsGuard = useLatestGuard();
  useEffect(() => {
    scopeRef.current = teamId;
    openSourceRef.current = openSource;
  });

  // Only the newest load for the current scope is applied; older ones are aborted.
  const loadSources = useCallback(() => {
    const ticket = sourcesGuard.next();
    studioApi.list(scopeRef.current, ticket.signal).then(
      (list) => ticket.isCurrent() && store.set(list),
      // A failed reload keeps the list on screen; only a first load ends empty.
      () => ticket.isCurrent() && store.list() === null && store.set([]),
    );
  }, [sourcesGuard, store]);
  const loadCategories = useCallback(() => {
    const ticket = categoriesGuard.next();
    studioApi.categories(scopeRef.current, ticket.signal).then(
      (result) => ticket.isCurrent() && setCategories(result),
      () => ticket.isCurrent() && setCategories(EMPTY_CATEGORIES),
    );
  }, [categoriesGuard]);
  const reloadAll = useCallback(() => {
    loadSources();
    loadCategories();
  }, [loadSources, loadCategories]);

  useEffect(() => {
    const ticket = teamsGuard.next();
    teamApi.list().then(
      (list) => ticket.isCurrent() && setTeams(list),
      () => ticket.isCurrent() && setTeams([]),
    );
    return () => teamsGuard.cancel();
  }, [teamsGuard]);

  const workflowGuard = useLatestGuard();
  useEffect(() => {
    scopeRef.current = teamId;
    loadSources();
    loadCategories();
  }, [teamId, loadSources, loadCategories]);

  // A new scope shows its spinners until its own answers arrive.
  const chooseScope = useCallback(
    (next: string | null) => {
      store.set(null);
      setCategories(null);
      setOpenDomain(null);
      setTeamId(next);
    },
    [store],
  );
  const openManager = useCallback(() => setManage(true), []);
  const toggleShowAll = useCallback(() => setShowAll((v) => !v), []);

  useEffect(() => writeAddress(openSource, manage), [openSource, manage]);

  // A recording runs in the host and outlives the page: reopen its dialog, in the scope it was started in.
  const openWorkflow = useCallback(() => {
    setTeach({ kind: 'WORKFLOW', teamId: workflowSession.teamId() ?? scopeRef.current });
  }, []);
  useEffect(() => {
    if (!pcBridge) return;
    const bridge = pcBridge;
    const ticket = workflowGuard.next();
    if (workflowSession.hasFinishedRecord()) openWorkflow();
    else
      bridge.workflowStatus().then(
        (status) => ticket.isCurrent() && status.recording && openWorkflow(),
        () => undefined,
      );
    const off = bridge.onStopRequested(openWorkflow);
    return () => {
      workflowGuard.cancel();
      off();
    };
  }, [openWorkflow, workflowGuard]);

  const showToast = useCallback((text: string, sourceId?: string) => {
    setToast((previous) => ({ serial: (previous?.serial ?? 0) + 1, text, sourceId }));
  }, []);
  const hideToast = useCallback(() => setToast(null), []);

  // Source events sent while the connection was away are not sent again.
  useReconnected(reloadAll);

  useSocketEvent('knowledge:source', (payload) => {
    const event = readSourceEvent(payload);
    if (!event) return;
    if (event.id === openSourceRef.current) setOpenVersion((v) => v + 1);
    const known = store.apply(event);
    const text = eventToastText(event, known?.title);
    if (event.status === 'READY') reloadAll();
    if (event.status === 'FAILED') loadSources();
    if (text) showToast(text, event.id);
  });

  const openSourceDetail = useCallback((id: string) => {
    setOpenDomain(null);
    setOpenSource(id);
  }, []);
  const renderSourceRow = useCallback(
    (source: KnowledgeSource) => (
      <LiveSourceRow key={source.id} store={store} id={source.id} onOpen={openSourceDetail} />
    ),
    [store, openSourceDetail],
  );

  if (manage) {
    return (
      <KnowledgeManager
        onGoChat={onGoChat}
        onBack={() => {
          setManage(false);
          reloadAll();
        }}
      />
    );
  }

  const shownSources = sources && (showAll ? sources : sources.slice(0, SHOWN_ROWS));
  return (
    <div className={styles.page}>
      <PageHeader teams={teams} teamId={teamId} onChooseScope={chooseScope} onManage={openManager} />
      <TeachTiles teamId={teamId} onTeach={setTeach} />

      <section className={styles.section} aria-label="알려준 것">
        <div className={styles.sectionHead}>
          <h2 className={styles.sectionTitle}>알려준 것</h2>
          <span className={styles.muted}>바네가 이해한 내용을 눌러서 확인하세요</span>
        </div>
        {shownSources === null ? (
          <div className={styles.center}>
            <Loader2 className={styles.spin} size={20} aria-label="불러오는 중" />
          </div>
        ) : shownSources.length === 0 ? (
          <p className={styles.muted}>아직 알려준 것이 없어요. 위에서 방법을 하나 골라 보세요.</p>
        ) : (
          <SourceRows items={shownSources} renderRow={renderSourceRow} />
        )}
        {sources && sources.length > SHOWN_ROWS && (
          <button type="button" className={styles.ghost} onClick={toggleShowAll}>
            {showAll ? '접기' : `모두 보기 (${sources.length})`}
          </button>
        )}
      </section>

      <DomainSection teamId={teamId} categories={categories} onOpenDomain={setOpenDomain} onManage={openManager} />

      {teach && (
        <TeachDialog
          kind={teach.kind}
          teamId={teach.teamId}
          onClose={() => setTeach(null)}
          onCreated={(source) => {
            setTeach(null);
            store.set(withNewSource(store.list(), source));
            showToast('바네가 정리하고 있어요. 끝나면 알려 드릴게요.', source.id);
            loadCategories();
          }}
        />
      )}
      {openSource && (
        <SourcePanel
          key={openSource}
          sourceId={openSource}
          version={openVersion}
          onChanged={reloadAll}
          onClose={() => setOpenSource(null)}
          onGoChat={onGoChat}
        />
      )}
      {openDomain && (
        <DomainPanel
          category={openDomain}
          teamId={teamId}
          onClose={() => setOpenDomain(null)}
          onShowSource={openSourceDetail}
        />
      )}
      {toast && (
        <Toast
          toast={toast}
          onClose={hideToast}
          onOpen={(id) => {
            hideToast();
            openSourceDetail(id);
          }}
        />
      )}
    </div>
  );
}
