import { Check, Cloud, Laptop } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useLatestGuard, userFacingError } from '../../core/lib';
import { Dialog, ui } from '../../core/ui';
import { createdId, newRoomApi } from './newRoomApi';
import {
  initialAgent,
  pickerSubline,
  preselectedProfile,
  toPickerProfiles,
  type AgentSummary,
  type PickerProfile,
} from './rules';
import styles from './newRoom.module.css';

const MY_PC = '__my_pc__';

/** "어디서 일할까요?": the agent and where it works for a new agent room. */
export function RuntimePicker({
  agents,
  onClose,
  onCreated,
}: {
  agents: AgentSummary[];
  onClose: () => void;
  onCreated: (id: string) => void;
}) {
  const [agent, setAgent] = useState<AgentSummary | null>(() => initialAgent(agents));
  const [profiles, setProfiles] = useState<PickerProfile[] | null>(null);
  const [choice, setChoice] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const guard = useLatestGuard();
  useEffect(() => {
    const ticket = guard.next();
    newRoomApi.listProfiles().then(
      (answer) => {
        if (!ticket.isCurrent()) return;
        const list = toPickerProfiles(answer);
        setProfiles(list);
        setChoice(preselectedProfile(list));
      },
      () => ticket.isCurrent() && setProfiles([]),
    );
    return () => guard.cancel();
  }, [guard]);

  const team = agent?.teamId != null;
  const hasLocal = profiles?.some((p) => p.runtime === 'local') ?? false;

  const start = async () => {
    if (!agent) return onClose();
    setCreating(true);
    setError(null);
    try {
      const id = createdId(await newRoomApi.createAgentRoom(agent.id));
      const profile = !team && choice && choice !== MY_PC ? choice : null;
      if (profile) await newRoomApi.setRoomProfile(id, profile).catch(() => undefined);
      onCreated(id);
    } catch (e) {
      console.error('[RuntimePicker] create failed:', e);
      setError(userFacingError(e, '대화방을 만들지 못했어요. 다시 시도해 주세요.'));
    } finally {
      setCreating(false);
    }
  };

  return (
    <Dialog
      title="어디서 일할까요?"
      description="이 대화에서 바네가 일할 실행 환경을 고르세요"
      size="lg"
      onClose={onClose}
      closable={!creating}
      footer={
        <>
          <button type="button" className={ui.button} disabled={creating} onClick={onClose}>
            취소
          </button>
          <button type="button" className={ui.primary} disabled={creating} onClick={() => void start()}>
            대화 시작
          </button>
        </>
      }
    >
      {agents.length > 1 && (
        <>
          <strong>누구와 대화할까요?</strong>
          {agents.map((a) => (
            <button
              key={a.id}
              type="button"
              className={`${styles.option} ${agent?.id === a.id ? styles.selected : ''}`}
              onClick={() => setAgent(a)}
            >
              <span style={{ flex: 1 }}>
                <bdi>{a.name}</bdi>
                {a.teamId && <span className={styles.badge}>{a.teamName ? `팀 · ${a.teamName}` : '팀 공유'}</span>}
              </span>
              {agent?.id === a.id && <Check size={16} />}
            </button>
          ))}
        </>
      )}
      {team ? (
        <div className={styles.box}>
          <strong>팀 방은 팀 기본 실행환경에서 실행돼요</strong>
          <div className={styles.sub}>팀 바네와의 대화는 팀 소유자 명의의 환경에서 실행돼요.</div>
        </div>
      ) : (
        <>
          {agents.length > 1 && <strong>어디서 일할까요?</strong>}
          {profiles === null && <div className={styles.muted}>불러오는 중…</div>}
          {profiles && !hasLocal && (
            <button
              type="button"
              className={`${styles.option} ${choice === MY_PC || choice === null ? styles.selected : ''}`}
              onClick={() => setChoice(MY_PC)}
            >
              <Laptop size={18} />
              <span>
                내 PC<span className={styles.badge}>권장</span>
                <div className={styles.sub}>무료 · 이 컴퓨터에서 실행</div>
              </span>
            </button>
          )}
          {profiles?.map((p) => (
            <button
              key={p.id}
              type="button"
              className={`${styles.option} ${choice === p.id ? styles.selected : ''}`}
              data-profile={p.id}
              onClick={() => setChoice(p.id)}
            >
              {p.runtime === 'local' ? <Laptop size={18} /> : <Cloud size={18} />}
              <span>
                {p.name}
                {p.isDefault && <span className={styles.badge}>기본</span>}
                <div className={styles.sub}>{pickerSubline(p)}</div>
              </span>
            </button>
          ))}
        </>
      )}
      {error && <div className={styles.error}>{error}</div>}
    </Dialog>
  );
}
