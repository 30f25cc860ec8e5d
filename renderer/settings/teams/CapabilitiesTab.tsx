import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { userFacingError } from '../../core/lib';
import { kit } from '../kit';
import { capabilitiesApi, scopeApi, teamApi, type TeamSummary } from './teamApi';
import {
  SOURCE_LABELS,
  SOURCES,
  PAGE_SIZE,
  canChangeScope,
  clampPage,
  filterCapabilities,
  pageCount,
  pagerItems,
  revertScope,
  scopeLabel,
  usageText,
  withScope,
  type Capability,
  type CapabilityList,
  type CapabilitySource,
} from './teamRules';
import styles from './Teams.module.css';

export function CapabilitiesTab() {
  const [data, setData] = useState<CapabilityList | null>(null);
  const [items, setItems] = useState<Capability[]>([]);
  const [teams, setTeams] = useState<TeamSummary[]>([]);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState<string | null>(null);
  const [sources, setSources] = useState<ReadonlySet<string>>(() => new Set(SOURCES));
  const [page, setPage] = useState(1);
  const [scopeError, setScopeError] = useState<string | null>(null);
  const errorTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    const controller = new AbortController();
    Promise.all([capabilitiesApi.list(controller.signal), teamApi.list(controller.signal).catch(() => [])])
      .then(([list, myTeams]) => {
        setData(list);
        setItems(list.items);
        setTeams(myTeams);
      })
      .catch((error: unknown) => {
        if (!controller.signal.aborted) setLoadError(userFacingError(error, '능력 목록을 불러오지 못했어요.'));
      });
    return () => {
      controller.abort();
      clearTimeout(errorTimer.current);
    };
  }, []);

  const matches = useMemo(
    () => filterCapabilities(items, { search, category, sources }),
    [items, search, category, sources],
  );
  const shownPage = clampPage(page, matches.length);
  const last = pageCount(matches.length);
  const pageItems = matches.slice((shownPage - 1) * PAGE_SIZE, shownPage * PAGE_SIZE);

  const changeScope = useCallback((item: Capability, scope: 'private' | 'team', teamId: string | null) => {
    if (item.scope === scope && (scope === 'private' || item.teamId === teamId)) return;
    const applied = { scope, teamId: scope === 'team' ? teamId : null };
    const previous = { scope: item.scope, teamId: item.teamId };
    setItems((list) => withScope(list, item.key, applied.scope, applied.teamId));
    const id = item.id ?? '';
    const call =
      item.kind === 'skill'
        ? scopeApi.changeSkillScope(id, scope, applied.teamId ?? undefined)
        : scopeApi.changeKnowledgeScope(id, scope, applied.teamId ?? undefined);
    call.catch((error: unknown) => {
      // Only this item goes back, and only if no later change replaced it.
      setItems((list) => revertScope(list, item.key, applied, previous));
      setScopeError(userFacingError(error, '공개 범위 변경에 실패했어요.'));
      clearTimeout(errorTimer.current);
      errorTimer.current = setTimeout(() => setScopeError(null), 4000);
    });
  }, []);

  if (loadError) return <p className={kit.error}>{loadError}</p>;
  if (!data) return <p className={kit.muted}>능력 목록을 불러오는 중...</p>;

  const resetPage = () => setPage(1);
  return (
    <div>
      <h3 className={kit.cardTitle}>내 바네가 할 수 있는 일</h3>
      <p className={kit.muted}>{data.total}가지 — 기본 내장 + 연결 데이터(MCP) + 실무 노하우 + 나만의 학습.</p>
      <input
        className={kit.input}
        style={{ width: '100%' }}
        placeholder="할 수 있는 일 검색 — 예: 세금계산서, 최저가, 예매, 맞춤법…"
        aria-label="할 수 있는 일 검색"
        value={search}
        onChange={(e) => {
          setSearch(e.target.value);
          resetPage();
        }}
      />
      <div className={styles.chips} aria-label="분류">
        <button
          type="button"
          className={category === null ? styles.chipOn : styles.chipButton}
          onClick={() => {
            setCategory(null);
            resetPage();
          }}
        >
          전체 {data.total}
        </button>
        {data.categories.map((c) => (
          <button
            key={c.name}
            type="button"
            className={category === c.name ? styles.chipOn : styles.chipButton}
            onClick={() => {
              setCategory(c.name);
              resetPage();
            }}
          >
            {c.name} {c.count}
          </button>
        ))}
      </div>
      <div className={styles.chips} aria-label="출처">
        {SOURCES.map((s) => (
          <button
            key={s}
            type="button"
            aria-pressed={sources.has(s)}
            className={sources.has(s) ? styles.chipOn : styles.chipButton}
            onClick={() => {
              setSources((old) => {
                const next = new Set(old);
                if (next.has(s)) next.delete(s);
                else next.add(s);
                return next;
              });
              resetPage();
            }}
          >
            {SOURCE_LABELS[s]}
          </button>
        ))}
      </div>
      <p className={kit.muted} data-role="match-count">
        {matches.length}가지{category ? ` · ${category}` : ''}
        {search.trim() ? ` · “${search}”` : ''}
      </p>
      {scopeError && (
        <p className={kit.error} role="alert">
          {scopeError}
        </p>
      )}
      {matches.length === 0 ? (
        <p className={kit.muted}>검색 결과가 없어요. 다른 키워드로 찾아보세요.</p>
      ) : (
        <div className={styles.grid}>
          {pageItems.map((item) => (
            <CapabilityCard key={item.key} item={item} teams={teams} onScope={changeScope} />
          ))}
        </div>
      )}
      {last > 1 && (
        <nav className={styles.pager} aria-label="페이지">
          <button
            type="button"
            className={kit.button}
            disabled={shownPage === 1}
            onClick={() => setPage(shownPage - 1)}
          >
            ‹
          </button>
          {pagerItems(shownPage, last).map((p, i) =>
            p === '…' ? (
              <span key={`gap-${i}`}>…</span>
            ) : (
              <button
                key={p}
                type="button"
                className={p === shownPage ? kit.primary : kit.button}
                aria-current={p === shownPage ? 'page' : undefined}
                onClick={() => setPage(p)}
              >
                {p}
              </button>
            ),
          )}
          <button
            type="button"
            className={kit.button}
            disabled={shownPage === last}
            onClick={() => setPage(shownPage + 1)}
          >
            ›
          </button>
        </nav>
      )}
      <p className={kit.muted}>
        <strong>나만의 학습</strong>은 따로 등록할 필요 없어요 — 바네가 어떤 일을 성공적으로 해내면 그 방법이 자동으로
        스킬이 되어 여기 쌓입니다. 새 MCP를 연결하면 그 능력도 바로 추가됩니다. <strong>실무 노하우</strong>는 공개
        생태계에서 온 스킬로, 다른 사람이 만든 일 방식을 내 바네도 재활용합니다.<strong> 팀과 공유</strong>한
        지식·스킬은 팀 바네가 함께 사용해요 — 개인 범위 항목은 팀에 공유되지 않습니다.
      </p>
    </div>
  );
}

const CapabilityCard = memo(function CapabilityCard({
  item,
  teams,
  onScope,
}: {
  item: Capability;
  teams: TeamSummary[];
  onScope: (item: Capability, scope: 'private' | 'team', teamId: string | null) => void;
}) {
  const [menu, setMenu] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!menu) return;
    const close = (event: MouseEvent) => {
      if (!ref.current?.contains(event.target as Node)) setMenu(false);
    };
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [menu]);

  const usage = usageText(item);
  const label = item.scope !== undefined ? scopeLabel(item, teams) : null;
  return (
    <div className={styles.cap} ref={ref} data-capability={item.name}>
      <div className={styles.inline}>
        <strong className={kit.grow}>{item.name}</strong>
        <span className={kit.badge}>{SOURCE_LABELS[item.source as CapabilitySource] ?? item.source}</span>
      </div>
      <p className={kit.muted}>{item.desc}</p>
      <div className={styles.inline}>
        <span className={kit.muted}>{item.category}</span>
        {usage && <span className={kit.muted}>{usage}</span>}
        {item.source === 'mcp' && !item.connected && <span className={kit.badge}>연결 필요</span>}
        <span className={kit.grow} />
        {label !== null &&
          (canChangeScope(item) ? (
            <button type="button" className={kit.button} aria-haspopup="menu" onClick={() => setMenu((m) => !m)}>
              {label}
            </button>
          ) : (
            <span className={kit.chip}>{label}</span>
          ))}
      </div>
      {menu && (
        <div className={styles.menu} role="menu" aria-label="공개 범위">
          <strong>공개 범위</strong>
          <button
            type="button"
            role="menuitemradio"
            aria-checked={item.scope === 'private'}
            className={styles.menuItem}
            onClick={() => {
              setMenu(false);
              onScope(item, 'private', null);
            }}
          >
            {item.scope === 'private' ? '✓ ' : ''}나만 사용
          </button>
          {teams.length === 0 ? (
            <span className={kit.muted}>팀과 공유하려면 먼저 설정 &gt; 팀 관리에서 팀을 만들어 주세요.</span>
          ) : (
            teams.map((t) => {
              const on = item.scope === 'team' && item.teamId === t.id;
              return (
                <button
                  key={t.id}
                  type="button"
                  role="menuitemradio"
                  aria-checked={on}
                  className={styles.menuItem}
                  onClick={() => {
                    setMenu(false);
                    onScope(item, 'team', t.id);
                  }}
                >
                  {on ? '✓ ' : ''}팀과 공유 — {t.name}
                </button>
              );
            })
          )}
        </div>
      )}
    </div>
  );
});
