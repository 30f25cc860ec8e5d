import { Star } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { userFacingError } from '../../core/lib';
import { kit } from '../kit';
import { engineOf, SELECTABLE_TIERS, tierById } from './agentRules';
import { accountApi, runtimeProfileApi, type RuntimeProfile } from './agentsApi';
import styles from './Agents.module.css';
import { Dialog, confirmDialog, showToast } from '../../core/ui';

type Editing = { profile: RuntimeProfile | null } | null;

/** Where the agents work: the PC row and the cloud profiles. */
export function EnvironmentCard({ onChanged }: { onChanged: () => void }) {
  const [profiles, setProfiles] = useState<RuntimeProfile[] | null>(null);
  const [plan, setPlan] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing>(null);

  const load = useCallback(async () => {
    const [list, currentPlan] = await Promise.all([
      runtimeProfileApi.list().catch((error: unknown) => {
        console.warn('[EnvironmentCard] 실행 환경을 불러오지 못했어요:', error);
        return null;
      }),
      accountApi.plan(),
    ]);
    if (list) setProfiles(list);
    else setProfiles((old) => old ?? []);
    setPlan(currentPlan);
  }, []);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- state is set when the answer arrives
    void load();
  }, [load]);

  const changed = () => {
    void load();
    onChanged();
  };

  const local = profiles?.find((p) => p.runtime === 'local');
  const clouds = profiles?.filter((p) => p.runtime === 'container') ?? [];
  const noDefault = !profiles?.some((p) => p.isDefault);

  const makeDefault = async (p: RuntimeProfile) => {
    try {
      await runtimeProfileApi.setDefault(p.id);
    } catch {
      // reported nowhere: the list shows the truth after the reload
    }
    changed();
  };
  const remove = async (p: RuntimeProfile) => {
    const yes = await confirmDialog({
      title: '실행 환경 지우기',
      message: `'${p.name}' 실행 환경을 목록에서 지울까요?`,
      confirmLabel: '지우기',
      danger: true,
    });
    if (!yes) return;
    try {
      await runtimeProfileApi.remove(p.id);
      changed();
    } catch (error) {
      showToast(userFacingError(error, '삭제에 실패했어요.'));
    }
  };

  const rowActions = (p: RuntimeProfile) => (
    <>
      {!p.isDefault && (
        <button type="button" className={kit.button} onClick={() => void makeDefault(p)}>
          <Star size={12} aria-hidden /> 기본으로
        </button>
      )}
      <button type="button" className={kit.button} onClick={() => setEditing({ profile: p })}>
        수정
      </button>
      <button type="button" className={kit.danger} onClick={() => void remove(p)}>
        삭제
      </button>
    </>
  );

  return (
    <section className={kit.card} aria-label="실행 환경">
      <div className={kit.cardHead}>
        <h3 className={kit.cardTitle}>실행 환경</h3>
        <span className={kit.chip}>모든 바네 공통</span>
        <span className={kit.grow} />
        <button type="button" className={kit.button} onClick={() => setEditing({ profile: null })}>
          + 클라우드 추가
        </button>
      </div>
      <p className={kit.muted}>
        바네가 <strong>일할 장소</strong> 목록이에요 — 내 PC(무료·하나) + 클라우드 서버(여러 개). 위에서 바네를 켤 때와
        새 대화를 시작할 때 이 목록에서 고릅니다.
      </p>
      {profiles === null ? (
        <p className={kit.muted}>불러오는 중…</p>
      ) : (
        <ul className={styles.list}>
          <li className={kit.row} data-profile="pc">
            <div className={kit.grow}>
              <strong>{local?.name || '내 PC'}</strong>
              {(local ? local.isDefault : noDefault) && <span className={kit.badge}> 기본</span>}
              <div className={kit.muted}>내 PC · 무료 · 항상 사용 가능</div>
            </div>
            {local && rowActions(local)}
          </li>
          {clouds.map((p) => {
            const tier = tierById(p.containerTier);
            return (
              <li key={p.id} className={kit.row} data-profile={p.id}>
                <div className={kit.grow}>
                  <strong>{p.name}</strong>
                  {p.isDefault && <span className={kit.badge}> 기본</span>}
                  <div className={kit.muted}>클라우드{tier ? ` · ${tier.name}` : ''}</div>
                </div>
                {rowActions(p)}
              </li>
            );
          })}
        </ul>
      )}
      {profiles !== null && clouds.length === 0 && (
        <p className={kit.muted}>
          클라우드 서버를 추가하면 PC를 꺼도 <strong>24시간</strong> 실행할 수 있어요. (등급별 월정액)
        </p>
      )}
      {editing && (
        <ProfileEditor
          profile={editing.profile}
          plan={plan}
          onClose={() => setEditing(null)}
          onSaved={() => {
            setEditing(null);
            changed();
          }}
        />
      )}
    </section>
  );
}

function ProfileEditor({
  profile,
  plan,
  onClose,
  onSaved,
}: {
  profile: RuntimeProfile | null;
  plan: string | null;
  onClose: () => void;
  onSaved: () => void;
}) {
  const [name, setName] = useState(profile?.name ?? '');
  const [runtime, setRuntime] = useState<'local' | 'container'>(profile?.runtime ?? 'container');
  const [tier, setTier] = useState(profile?.containerTier || 'nano');
  const [saving, setSaving] = useState(false);
  // The PC is one place: only its own profile may say "내 PC".
  const pcAllowed = profile?.runtime === 'local';

  const save = async () => {
    if (!name.trim() || saving) return;
    setSaving(true);
    const input = {
      name: name.trim(),
      description: profile?.description,
      runtime,
      ...(runtime === 'container' ? { containerTier: tier } : {}),
      aiAccount: engineOf(plan) === 'managed' ? ('orvane' as const) : ('byok' as const),
    };
    try {
      if (profile) await runtimeProfileApi.update(profile.id, input);
      else await runtimeProfileApi.create(input);
      onSaved();
    } catch (error) {
      showToast(userFacingError(error, '저장에 실패했습니다.'));
      setSaving(false);
    }
  };

  return (
    <Dialog title={profile ? '실행 환경 수정' : '실행 환경 추가'} dismissOnBackdrop={!saving} onClose={onClose}>
      <label className={styles.field}>
        이름
        <input
          className={kit.input}
          placeholder="예: 클라우드 서버"
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </label>
      <div className={styles.field}>
        실행 위치
        <div className={kit.tiles}>
          <button
            type="button"
            className={runtime === 'local' ? kit.tileOn : kit.tile}
            disabled={!pcAllowed}
            onClick={() => setRuntime('local')}
          >
            <strong>내 PC</strong>
            <div className={kit.muted}>{pcAllowed ? '내 PC에서 실행 · 무료' : '이미 추가됨 (내 PC는 하나)'}</div>
          </button>
          <button
            type="button"
            className={runtime === 'container' ? kit.tileOn : kit.tile}
            onClick={() => setRuntime('container')}
          >
            <strong>클라우드</strong>
            <div className={kit.muted}>클라우드 서버 · 24시간</div>
          </button>
        </div>
      </div>
      {runtime === 'local' ? (
        <p className={styles.hint}>
          내 PC(로컬)는 <strong>Claude Code Max 구독</strong>으로 실행됩니다. AI 모델은 <strong>Max 구독 설정</strong>을
          따르며, 바네마다 고른 모델은 클라우드 실행에서만 적용됩니다.
        </p>
      ) : (
        <label className={styles.field}>
          성능 등급
          <select className={kit.input} value={tier} onChange={(e) => setTier(e.target.value)}>
            {[...new Set<string>([...SELECTABLE_TIERS, tier])].map((id) => {
              const t = tierById(id);
              return (
                <option key={id} value={id}>
                  {t ? `${t.name} · ${t.size}` : id}
                </option>
              );
            })}
          </select>
        </label>
      )}
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={saving} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.primary} disabled={!name.trim() || saving} onClick={() => void save()}>
          {saving ? '저장 중…' : '저장'}
        </button>
      </div>
    </Dialog>
  );
}
