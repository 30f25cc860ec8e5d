import { Check, Globe, Terminal, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopHost, openExternal } from '../../core/bridge';
import { userFacingError } from '../../core/lib';
import { NoteBar, kit, useTimedNote } from '../kit';
import { DirectForm } from './DirectForm';
import { PresetDialog } from './PresetDialog';
import { dataSourcesApi } from './dataSourcesApi';
import {
  groupByDomain,
  loginAddress,
  oauthSnapshot,
  oauthStartBody,
  presetBadge,
  type Connection,
  type DirectDraft,
  type Preset,
} from './dataSourceRules';
import { startOAuthWait } from './oauthWait';
import styles from './DataSources.module.css';
import { confirmDialog } from '../../core/ui';

export function DataSourcesTab() {
  const [vaneId, setVaneId] = useState<string | null>(null);
  const [connections, setConnections] = useState<Connection[]>([]);
  const [catalog, setCatalog] = useState<Preset[]>([]);
  const [loading, setLoading] = useState(true);
  const [directOpen, setDirectOpen] = useState(false);
  const [preset, setPreset] = useState<Preset | null>(null);
  const [waiting, setWaiting] = useState(false);
  const { note, show } = useTimedNote();
  const wait = useRef<{ cancel(): void } | null>(null);
  useEffect(() => () => wait.current?.cancel(), []);

  const load = useCallback(async () => {
    try {
      const id = await dataSourcesApi.firstVaneId();
      setVaneId(id);
      if (id) {
        const [list, presets] = await Promise.all([dataSourcesApi.connections(id), dataSourcesApi.catalog(id)]);
        setConnections(list);
        setCatalog(presets);
      }
    } catch (error) {
      show('error', userFacingError(error, '불러오기에 실패했습니다.'));
    } finally {
      setLoading(false);
    }
  }, [show]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the lists are set when the answers arrive
    void load();
  }, [load]);

  const reloadQuietly = async (id: string) => {
    try {
      const [list, presets] = await Promise.all([dataSourcesApi.connections(id), dataSourcesApi.catalog(id)]);
      setConnections(list);
      if (presets.length > 0) setCatalog(presets);
    } catch {
      // the old lists stay
    }
  };

  const remove = async (name: string) => {
    if (!vaneId) return;
    const yes = await confirmDialog({
      title: '연결 해제',
      message: `'${name}' 연결을 해제할까요?`,
      confirmLabel: '해제',
      danger: true,
    });
    if (!yes) return;
    try {
      await dataSourcesApi.remove(vaneId, name);
      setConnections((list) => list.filter((c) => c.name !== name));
      setCatalog((list) => list.map((p) => (p.id === name && !p.defaultOn ? { ...p, connected: false } : p)));
      show('ok', '연결이 해제되었습니다.');
    } catch (error) {
      show('error', userFacingError(error, '해제에 실패했습니다.'));
    }
  };

  const addDirect = async (body: Record<string, unknown>) => {
    if (!vaneId) return false;
    try {
      await dataSourcesApi.add(vaneId, body);
      setDirectOpen(false);
      show('ok', 'MCP 서버가 연결되었습니다.');
      await load();
      return true;
    } catch (error) {
      show('error', userFacingError(error, '연결에 실패했습니다.'));
      return false;
    }
  };

  const startOAuth = async (draft: DirectDraft) => {
    if (!vaneId || waiting) return;
    const failed = 'OAuth 연결 시작에 실패했습니다.';
    let address: string;
    try {
      address = await dataSourcesApi.startOAuth(vaneId, oauthStartBody(draft));
    } catch (error) {
      show('error', userFacingError(error, failed));
      return;
    }
    // The address comes from a server the user typed: only a web address is ever opened.
    const target = loginAddress(address);
    if (!target) {
      show('error', failed);
      return;
    }
    let popup: Window | null = null;
    if (isDesktopHost()) {
      if (!(await openExternal(target))) {
        show('error', '로그인 페이지를 열지 못했어요. 다시 시도해주세요.');
        return;
      }
    } else {
      // The handle keeps the opener: Chromium lets a window close a popup of
      // another origin only while it is that popup's opener. The login page
      // can then post to this window or send it elsewhere, but no more: the
      // interface takes no window messages, and the popup is closed as soon as
      // the login is seen.
      popup = window.open(target, 'mcp-oauth', 'width=520,height=680');
      if (!popup) {
        show('error', '팝업이 차단되었습니다. 브라우저에서 팝업을 허용한 뒤 다시 시도해주세요.');
        return;
      }
    }
    const snapshot = oauthSnapshot(connections, draft.name);
    const id = vaneId;
    setWaiting(true);
    wait.current = startOAuthWait({
      snapshot,
      popup,
      readConnections: () => dataSourcesApi.connections(id),
      onEnd: (how) => {
        wait.current = null;
        setWaiting(false);
        if (how === 'connected') {
          setDirectOpen(false);
          show('ok', 'MCP 서버가 연결되었습니다.');
          void load();
        } else if (how === 'timeout') show('error', '시간이 초과되었습니다. 다시 시도해주세요.');
        else show('error', '연결이 확인되지 않았어요. 목록을 새로고침해 확인해주세요.');
      },
    });
  };

  const defaults = catalog.filter((p) => p.defaultOn);
  const count = defaults.length + connections.length;

  return (
    <div>
      <div className={styles.strip}>
        <NoteBar note={note} />
      </div>
      <h3 className={kit.cardTitle}> 데이터 소스 연결 (MCP)</h3>
      <p className={kit.muted}>
        연결하면 바네가 기억이 아니라 <strong>진짜 원본 데이터</strong>를 직접 확인하고 답해요.
      </p>
      <p className={styles.notice}>
        인증키는 <strong>암호화되어 저장</strong>되며 화면에 다시 표시되지 않아요. 키는 바네가 그 데이터 소스에 접속할
        때만 쓰이고, 다음 실행부터 적용돼요.
      </p>

      <section className={kit.card} aria-label="골라서 연결하기">
        <h3 className={kit.cardTitle}>골라서 연결하기</h3>
        <p className={kit.muted}>카드를 누르면 키 발급부터 연결 테스트까지 3단계로 안내해 드려요.</p>
        {loading ? (
          <p className={kit.muted}>불러오는 중...</p>
        ) : !vaneId ? (
          <p className={kit.muted}>먼저 바네를 만들어 주세요.</p>
        ) : catalog.length === 0 ? (
          <p className={kit.muted}>추천 데이터 소스를 불러오지 못했어요. 아래 ‘직접 연결 (고급)’로 연결할 수 있어요.</p>
        ) : (
          groupByDomain(catalog).map((group) => (
            <div key={group.domain}>
              <h4 className={styles.domain}>{group.domain}</h4>
              <div className={styles.grid}>
                {group.presets.map((p) => (
                  <div key={p.id} className={styles.preset} data-preset={p.id}>
                    <button
                      type="button"
                      className={styles.presetButton}
                      disabled={p.defaultOn}
                      onClick={() => !p.defaultOn && !p.connected && setPreset(p)}
                    >
                      <span className={styles.inline}>
                        <strong className={kit.grow}>{p.name}</strong>
                        <span className={kit.badge}>
                          {p.connected && !p.defaultOn && <Check size={10} aria-hidden />}
                          {presetBadge(p)}
                        </span>
                      </span>
                      <span className={kit.muted}>{p.description}</span>
                    </button>
                    {p.connected && !p.defaultOn && (
                      <button type="button" className={kit.button} onClick={() => void remove(p.id)}>
                        연결 해제
                      </button>
                    )}
                  </div>
                ))}
              </div>
            </div>
          ))
        )}
      </section>

      <section className={kit.card} aria-label="연결된 데이터 소스">
        <div className={kit.cardHead}>
          <h3 className={kit.cardTitle}>연결된 데이터 소스</h3>
          {count > 0 && <span className={kit.muted}>({count})</span>}
        </div>
        {loading ? (
          <p className={kit.muted}>불러오는 중...</p>
        ) : count === 0 ? (
          <div>
            <strong>연결된 데이터 소스가 없어요</strong>
            <p className={kit.muted}>위에서 카드를 하나 골라 보세요. 1분이면 끝나요.</p>
          </div>
        ) : (
          <ul className={styles.list}>
            {defaults.map((p) => (
              <li key={`d-${p.id}`} className={kit.row}>
                <div className={kit.grow}>
                  <strong>{p.name}</strong> <span className={kit.muted}>· {p.domain}</span>
                  <div className={kit.muted}>{p.description}</div>
                </div>
                <span className={kit.badge}>기본 제공</span>
              </li>
            ))}
            {connections.map((c) => (
              <li key={`c-${c.name}`} className={kit.row} data-connection={c.name}>
                {c.transport === 'stdio' ? <Terminal size={16} aria-hidden /> : <Globe size={16} aria-hidden />}
                <div className={kit.grow}>
                  <strong>{c.name}</strong>
                  {c.domain && <span className={kit.muted}> · {c.domain}</span>}
                  <div className={kit.muted}>
                    {c.transport === 'stdio' ? c.command : c.url}
                    {c.hasToken && ` · ${c.authKind === 'oauth' ? 'OAuth 연결됨' : '키 저장됨'}`}
                  </div>
                </div>
                <button
                  type="button"
                  className={styles.icon}
                  aria-label="연결 해제"
                  title="연결 해제"
                  onClick={() => void remove(c.name)}
                >
                  <Trash2 size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>

      <section className={kit.card} aria-label="직접 연결 (고급)">
        <button
          type="button"
          className={styles.presetButton}
          aria-expanded={directOpen}
          onClick={() => setDirectOpen((o) => !o)}
        >
          <strong>직접 연결 (고급)</strong>
          <span className={kit.muted}>목록에 없는 MCP 서버를 주소·명령으로 직접 추가해요.</span>
        </button>
        {directOpen &&
          (vaneId ? (
            <DirectForm
              waiting={waiting}
              onProblem={(text) => show('error', text)}
              onSubmit={addDirect}
              onOAuth={startOAuth}
              onClose={() => setDirectOpen(false)}
            />
          ) : (
            <p className={kit.muted}>먼저 바네를 만들어 주세요.</p>
          ))}
      </section>

      {preset && vaneId && (
        <PresetDialog
          vaneId={vaneId}
          preset={preset}
          onClose={() => setPreset(null)}
          onConnected={() => {
            show('ok', `${preset.name} 연결이 완료됐어요.`);
            void reloadQuietly(vaneId);
          }}
        />
      )}
    </div>
  );
}
