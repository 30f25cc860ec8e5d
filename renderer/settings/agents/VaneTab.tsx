import { Trash2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { VaneAvatar } from '../../core/glyph/VaneAvatar';
import { userFacingError } from '../../core/lib';
import { useVaneStore } from '../../core/stores/useVaneStore';
import { isSubmitEnter, kit } from '../kit';
import { AiAccountDialog, type AiDialogMode } from './AiAccountDialog';
import { agentView, engineOf, modelLabel, orderAgents, runStatusView, tierById, type AgentView } from './agentRules';
import { accountApi, agentControlApi, runtimeProfileApi, type RuntimeProfile } from './agentsApi';
import styles from './Agents.module.css';
import { EnvironmentCard } from './EnvironmentCard';
import { useRunStatuses } from './useRunStatuses';
import { Dialog, showToast } from '../../core/ui';

export function VaneTab({ onOpenTab }: { onOpenTab: (tab: string) => void }) {
  const vanes = useVaneStore((s) => s.vanes);
  const [loading, setLoading] = useState(true);
  const [plan, setPlan] = useState<string | null>(null);
  const [cloudProfiles, setCloudProfiles] = useState<RuntimeProfile[]>([]);
  const [dialog, setDialog] = useState<{ vane: AgentView; mode: AiDialogMode } | null>(null);
  const [deleting, setDeleting] = useState<AgentView | null>(null);

  const loadPlan = useCallback(() => void accountApi.plan().then(setPlan), []);
  const loadCloud = useCallback(() => {
    runtimeProfileApi
      .list()
      .then((all) => setCloudProfiles(all.filter((p) => p.runtime === 'container')))
      .catch((error: unknown) => console.warn('[VaneTab] 실행 환경을 불러오지 못했어요:', error));
  }, []);

  useEffect(() => {
    void useVaneStore
      .getState()
      .fetchVanes()
      .finally(() => setLoading(false));
    loadPlan();
    loadCloud();
  }, [loadPlan, loadCloud]);

  const agents = useMemo(() => orderAgents(vanes.map((v) => agentView(v))), [vanes]);
  const statuses = useRunStatuses(
    useMemo(() => agents.map((a) => a.id), [agents]),
    vanes,
  );
  const engine = engineOf(plan);

  if (loading) return <p className={kit.muted}>불러오는 중…</p>;
  if (agents.length === 0) return <FirstVane />;

  return (
    <div>
      <section className={kit.card}>
        <div className={kit.cardHead}>
          <h3 className={kit.cardTitle}>AI 엔진</h3>
          <span className={kit.chip}>계정 전체 공통</span>
        </div>
        {engine ? (
          <>
            <p>
              지금 엔진은 {engine === 'byok' ? '내 AI 계정 연결' : 'Orvane AI'}
              {engine === 'byok' ? ' — 내 Claude·GPT·Gemini 계정으로 실행돼요.' : ' — 연결 없이 바로 사용해요.'}
              <br />
              <strong>내 바네 전부가 이 엔진</strong>
              으로 움직입니다. 바네마다 다른 엔진을 쓸 수는 없어요 (모델은 바네마다 따로 고를 수 있습니다).
            </p>
            <div className={styles.buttons}>
              {engine === 'byok' && (
                <button
                  type="button"
                  className={kit.button}
                  onClick={() => setDialog({ vane: agents[0], mode: 'own' })}
                >
                  내 AI 계정 연결 관리
                </button>
              )}
              <button type="button" className={kit.button} onClick={() => onOpenTab('billing')}>
                요금제 변경·해지
              </button>
            </div>
          </>
        ) : (
          <>
            <p>아직 요금제가 없어요. 결제·구독에서 요금제를 고르면 모든 바네의 AI 엔진이 정해집니다.</p>
            <button type="button" className={kit.primary} onClick={() => onOpenTab('billing')}>
              요금제 선택하러 가기
            </button>
          </>
        )}
      </section>

      <section className={kit.card}>
        <div className={kit.cardHead}>
          <h3 className={kit.cardTitle}>내 바네 {agents.length}</h3>
          <span className={kit.chip}>바네마다 따로</span>
        </div>
        <p className={kit.muted}>
          바네마다 <strong>모델·켜고 끄기·삭제</strong>를 따로 합니다. 팀을 만들면 팀 바네가 자동으로 생겨요.
        </p>
        <AgentRows
          agents={agents}
          statuses={statuses}
          cloudProfiles={cloudProfiles}
          onModel={(vane) => setDialog({ vane, mode: engine === 'managed' ? 'managed' : 'own' })}
          onDelete={setDeleting}
        />
      </section>

      <EnvironmentCard onChanged={loadCloud} />

      {dialog && (
        <AiAccountDialog
          vane={dialog.vane}
          mode={dialog.mode}
          onClose={() => setDialog(null)}
          onApplied={() => {
            loadPlan();
            void useVaneStore.getState().fetchVanes();
          }}
        />
      )}
      {deleting && <DeleteVaneDialog vane={deleting} onClose={() => setDeleting(null)} />}
    </div>
  );
}

function AgentRows({
  agents,
  statuses,
  cloudProfiles,
  onModel,
  onDelete,
}: {
  agents: AgentView[];
  statuses: ReturnType<typeof useRunStatuses>;
  cloudProfiles: RuntimeProfile[];
  onModel: (vane: AgentView) => void;
  onDelete: (vane: AgentView) => void;
}) {
  // One flag per agent: a start of one never re-enables another's button.
  const [busy, setBusy] = useState<Record<string, 'start' | 'stop'>>({});
  const [menuFor, setMenuFor] = useState<string | null>(null);

  const run = async (vane: AgentView, kind: 'start' | 'stop', tier = '') => {
    if (busy[vane.id]) return;
    setMenuFor(null);
    setBusy((b) => ({ ...b, [vane.id]: kind }));
    try {
      if (kind === 'start') await agentControlApi.start(vane.id, tier);
      else await agentControlApi.stop(vane.id);
      await useVaneStore.getState().fetchVanes();
    } catch (error) {
      showToast(kind === 'start' ? userFacingError(error, '클라우드 실행에 실패했어요.') : '중단에 실패했어요.');
    } finally {
      setBusy(({ [vane.id]: _done, ...rest }) => rest);
    }
  };

  return (
    <ul className={styles.list}>
      {agents.map((vane) => {
        const view = runStatusView(statuses[vane.id], vane.selectedContainerTier);
        const state = busy[vane.id];
        return (
          <li key={vane.id} className={kit.row} data-vane={vane.id}>
            <VaneAvatar size={32} />
            <div className={kit.grow}>
              <div className={styles.nameLine}>
                <strong>{vane.name}</strong>
                <span className={kit.badge}>{vane.teamId ? `팀 · ${vane.teamName || '팀 공유'}` : '개인'}</span>
              </div>
              <div className={kit.muted}>
                <span className={`${styles.dot} ${styles[view.tone]}`} aria-hidden />
                <span data-role="run-status">{view.label}</span> 모델 {modelLabel(vane.preferredModel)}
              </div>
            </div>
            <button type="button" className={kit.button} onClick={() => onModel(vane)}>
              모델 바꾸기
            </button>
            {vane.canManage ? (
              view.runningInCloud ? (
                <button
                  type="button"
                  className={kit.button}
                  disabled={state !== undefined}
                  onClick={() => void run(vane, 'stop')}
                >
                  {state === 'stop' ? '중단 중…' : '클라우드 끄기'}
                </button>
              ) : cloudProfiles.length === 0 ? (
                <span className={kit.muted}>클라우드로 돌리려면 아래에서 클라우드 서버를 먼저 추가하세요</span>
              ) : (
                <span className={styles.menuAnchor}>
                  <button
                    type="button"
                    className={kit.primary}
                    disabled={state !== undefined}
                    onClick={() =>
                      cloudProfiles.length === 1
                        ? void run(vane, 'start', cloudProfiles[0].containerTier)
                        : setMenuFor(menuFor === vane.id ? null : vane.id)
                    }
                  >
                    {state === 'start' ? '시작 중…' : '클라우드 켜기'}
                  </button>
                  {menuFor === vane.id && (
                    <div className={styles.menu} role="menu">
                      {cloudProfiles.map((p) => {
                        const tier = tierById(p.containerTier);
                        return (
                          <button
                            key={p.id}
                            type="button"
                            role="menuitem"
                            className={styles.menuItem}
                            onClick={() => void run(vane, 'start', p.containerTier)}
                          >
                            <strong>{p.name}</strong>
                            <span className={kit.muted}>{tier ? `${tier.name} · ${tier.size}` : '클라우드'}</span>
                          </button>
                        );
                      })}
                    </div>
                  )}
                </span>
              )
            ) : (
              <span className={kit.muted}>팀 관리자만 켜고 끌 수 있어요</span>
            )}
            {vane.canDelete && (
              <button
                type="button"
                className={styles.iconButton}
                title="이 바네 삭제"
                aria-label="이 바네 삭제"
                onClick={() => onDelete(vane)}
              >
                <Trash2 size={15} aria-hidden />
              </button>
            )}
            {vane.teamId && <span className={kit.muted}>팀 소유자 요금제로 실행</span>}
          </li>
        );
      })}
    </ul>
  );
}

function FirstVane() {
  const [name, setName] = useState('');
  const [creating, setCreating] = useState(false);
  const create = async () => {
    const trimmed = name.trim();
    if (!trimmed || creating) return;
    setCreating(true);
    try {
      await useVaneStore.getState().createVane(trimmed, 'BASIC');
      setName('');
    } catch (error) {
      showToast(userFacingError(error, '생성에 실패했습니다.'));
    } finally {
      setCreating(false);
    }
  };
  return (
    <section className={kit.card}>
      <VaneAvatar size={48} />
      <h3 className={kit.cardTitle}>바네 만들기</h3>
      <p className={kit.muted}>내 AI 직원 바네는 하나면 충분해요. 팀을 만들면 팀 바네가 따로 생깁니다.</p>
      <div className={styles.buttons}>
        <input
          className={kit.input}
          placeholder="바네 이름 (예: 바네)"
          value={name}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (isSubmitEnter(e)) void create();
          }}
        />
        <button type="button" className={kit.primary} disabled={!name.trim() || creating} onClick={() => void create()}>
          {creating ? '생성 중…' : '생성'}
        </button>
      </div>
    </section>
  );
}

function DeleteVaneDialog({ vane, onClose }: { vane: AgentView; onClose: () => void }) {
  const [working, setWorking] = useState(false);
  const remove = async () => {
    setWorking(true);
    try {
      await useVaneStore.getState().deleteVane(vane.id);
      onClose();
    } catch (error) {
      showToast(userFacingError(error, '삭제에 실패했습니다.'));
      setWorking(false);
    }
  };
  return (
    <Dialog title={`'${vane.name}' 바네를 삭제할까요?`} dismissOnBackdrop={!working} onClose={onClose}>
      <p>
        {vane.teamId
          ? '팀 전원이 함께 쓰는 바네예요. 되돌릴 수 없고 팀원 모두가 사용할 수 없게 됩니다.'
          : '이 작업은 되돌릴 수 없습니다. 다음이 함께 삭제됩니다:'}
      </p>
      <ul>
        <li>이 바네의 기억·학습 내용</li>
        <li>실행 중인 클라우드와 진행 작업</li>
        <li>다른 바네와 실행 환경 목록은 그대로 남습니다</li>
      </ul>
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={working} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.danger} disabled={working} onClick={() => void remove()}>
          {working ? '삭제 중…' : '삭제'}
        </button>
      </div>
    </Dialog>
  );
}
