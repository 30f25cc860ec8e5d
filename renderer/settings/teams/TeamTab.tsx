import { useCallback, useEffect, useState } from 'react';
import { userFacingError, useLatestGuard } from '../../core/lib';
import { useVaneStore } from '../../core/stores/useVaneStore';
import { NoteBar, kit, useTimedNote } from '../kit';
import { Dialog, Field, ui } from '../../core/ui';
import { TeamDetailView } from './TeamDetailView';
import { ROLE_LABELS, teamApi, type TeamSummary } from './teamApi';
import styles from './Teams.module.css';

export function TeamTab() {
  const [teams, setTeams] = useState<TeamSummary[] | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [openId, setOpenId] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const { note, show } = useTimedNote();
  const guard = useLatestGuard();

  const loadList = useCallback(async () => {
    const ticket = guard.next();
    try {
      const list = await teamApi.list(ticket.signal);
      if (!ticket.isCurrent()) return;
      setTeams(list);
      setListError(null);
    } catch (error) {
      if (!ticket.isCurrent()) return;
      setListError(userFacingError(error, '팀 목록을 불러오지 못했어요.'));
      setTeams((old) => old ?? []);
    }
  }, [guard]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- state is set when the answer arrives
    void loadList();
  }, [loadList]);

  if (teams === null) return <p className={kit.muted}>팀 정보를 불러오는 중...</p>;

  return (
    <div>
      <div className={kit.cardHead}>
        <div className={kit.grow}>
          <h3 className={kit.cardTitle}>팀 관리</h3>
          <p className={kit.muted}>팀을 만들고 초대하면 팀원 모두가 같은 바네를 같은 지식 위에서 사용해요.</p>
        </div>
        <button type="button" className={kit.primary} onClick={() => setCreating(true)}>
          팀 만들기
        </button>
      </div>
      <NoteBar note={note} />
      <p className={styles.info}>
        팀 바네는 팀의 지식·스킬 위에서 함께 일해요. 팀에서 배운 내용은 팀 범위로 저장되고, 개인 지식은 공유되지 않아요.
      </p>
      {listError ? (
        <div className={kit.error} role="alert">
          {listError}{' '}
          <button type="button" className={kit.button} onClick={() => void loadList()}>
            다시 시도
          </button>
        </div>
      ) : teams.length === 0 ? (
        <section className={kit.card}>
          <strong>아직 속한 팀이 없어요</strong>
          <p className={kit.muted}>팀을 만들면 바네 하나를 팀원 모두가 함께 쓸 수 있어요.</p>
          <button type="button" className={kit.primary} onClick={() => setCreating(true)}>
            첫 팀 만들기
          </button>
        </section>
      ) : (
        <ul className={styles.teamList}>
          {teams.map((team) => (
            <li key={team.id} className={kit.card} data-team={team.id}>
              <button
                type="button"
                className={styles.teamRow}
                aria-expanded={openId === team.id}
                onClick={() => setOpenId(openId === team.id ? null : team.id)}
              >
                <strong>
                  <bdi>{team.name}</bdi>
                </strong>{' '}
                <span className={kit.badge}>{ROLE_LABELS[team.role]}</span>
                <span className={kit.muted}>
                  {' '}
                  인원 {team.memberCount}/{team.seatCount}
                  {team.vane && (
                    <>
                      {' · 팀 바네 '}
                      <bdi>{team.vane.name}</bdi>
                    </>
                  )}
                </span>
              </button>
              {openId === team.id && (
                <TeamDetailView
                  team={team}
                  onNote={show}
                  onListChanged={() => void loadList()}
                  onLeft={() => {
                    setOpenId(null);
                    void loadList();
                  }}
                />
              )}
            </li>
          ))}
        </ul>
      )}
      {creating && (
        <CreateTeamDialog
          onClose={() => setCreating(false)}
          onCreated={() => {
            setCreating(false);
            show('ok', '팀을 만들었어요. 팀원을 초대해 보세요.');
            void loadList();
          }}
        />
      )}
    </div>
  );
}

function CreateTeamDialog({ onClose, onCreated }: { onClose: () => void; onCreated: () => void }) {
  const vanes = useVaneStore((s) => s.vanes);
  const [name, setName] = useState('');
  const [vaneId, setVaneId] = useState('');
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const personal = vanes.filter((v) => !v.teamId);

  useEffect(() => {
    void useVaneStore.getState().fetchVanes();
  }, []);

  const create = async () => {
    const trimmed = name.trim();
    if (!trimmed || working) return;
    setWorking(true);
    setError(null);
    try {
      await teamApi.create(trimmed, vaneId || undefined);
      await useVaneStore.getState().fetchVanes();
      onCreated();
    } catch (e) {
      setError(userFacingError(e, '팀 생성에 실패했어요.'));
      setWorking(false);
    }
  };

  return (
    <Dialog title="팀 만들기" dismissOnBackdrop={!working} onClose={onClose}>
      <Field
        label={
          <>
            팀 이름 <span className={styles.required}>*</span>
          </>
        }
      >
        <input
          className={ui.input}
          maxLength={50}
          placeholder="예: 오르바네 마케팅팀"
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </Field>
      <Field
        label="팀 바네"
        hint={
          vaneId
            ? '지금까지 이 바네가 배운 지식·스킬 그대로 팀이 함께 사용해요.'
            : '팀 전용 바네가 새로 만들어져요. 기존 내 바네의 지식은 공유되지 않아요.'
        }
      >
        <select className={ui.input} value={vaneId} onChange={(e) => setVaneId(e.target.value)}>
          <option value="">새 팀 바네 자동 생성</option>
          {personal.map((v) => (
            <option key={v.id} value={v.id}>
              내 바네를 팀 바네로 사용 — {v.name}
            </option>
          ))}
        </select>
      </Field>
      {error && (
        <p className={kit.error} role="alert">
          {error}
        </p>
      )}
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={working} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.primary} disabled={!name.trim() || working} onClick={() => void create()}>
          {working ? '만드는 중...' : '팀 만들기'}
        </button>
      </div>
    </Dialog>
  );
}
