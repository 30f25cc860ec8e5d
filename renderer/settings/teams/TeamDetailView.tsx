import { Loader2, UserMinus, X } from 'lucide-react';
import { memo, useCallback, useEffect, useRef, useState } from 'react';
import { userFacingError, useLatestGuard } from '../../core/lib';
import { storage } from '../../core/storage';
import { isSubmitEnter, kit, type Note } from '../kit';
import {
  ROLE_LABELS,
  teamApi,
  type InviteResult,
  type TeamDetail,
  type TeamMember,
  type TeamRuntimeProfiles,
  type TeamSummary,
  type TeamUpdate,
} from './teamApi';
import { parseSeatCount, runtimeSummary, splitEmails } from './teamRules';
import styles from './Teams.module.css';
import { confirmDialog, Dialog } from '../../core/ui';

interface Props {
  team: TeamSummary;
  onNote: (kind: Note['kind'], text: string) => void;
  onListChanged: () => void;
  onLeft: () => void;
}

export function TeamDetailView({ team, onNote, onListChanged, onLeft }: Props) {
  const [detail, setDetail] = useState<TeamDetail | null>(null);
  const [error, setError] = useState<string | null>(null);
  const guard = useLatestGuard();

  const load = useCallback(async () => {
    const ticket = guard.next();
    try {
      const answer = await teamApi.get(team.id, ticket.signal);
      if (!ticket.isCurrent()) return;
      setDetail(answer);
      setError(null);
    } catch (e) {
      if (ticket.isCurrent()) setError(userFacingError(e, '팀 상세를 불러오지 못했어요.'));
    }
  }, [guard, team.id]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- state is set when the answer arrives
    void load();
  }, [load]);

  if (error && !detail) {
    return (
      <div className={kit.error} role="alert">
        {error}{' '}
        <button type="button" className={kit.button} onClick={() => void load()}>
          다시 시도
        </button>
      </div>
    );
  }
  if (!detail) return <p className={kit.muted}>팀 상세를 불러오는 중...</p>;

  const manages = team.role === 'OWNER' || team.role === 'ADMIN';
  const reloadBoth = () => {
    void load();
    onListChanged();
  };
  return (
    <div>
      <DefaultRuntime teamId={team.id} detail={detail} manages={manages} onNote={onNote} onSaved={() => void load()} />
      {team.role === 'OWNER' && <TeamName teamId={team.id} name={detail.name} onNote={onNote} onSaved={reloadBoth} />}
      <Seats teamId={team.id} detail={detail} isOwner={team.role === 'OWNER'} onNote={onNote} onSaved={reloadBoth} />
      <Members
        team={team}
        detail={detail}
        onNote={onNote}
        onChanged={() => void load()}
        onRemoved={reloadBoth}
        onLeft={onLeft}
      />
      {manages && <Invite teamId={team.id} detail={detail} onNote={onNote} onJoined={reloadBoth} />}
      {detail.vanes.length > 0 && (
        <div className={styles.section}>
          <h4 className={styles.sectionTitle}>팀 바네</h4>
          {detail.vanes.map((v) => (
            <div key={v.id} className={styles.inline}>
              <bdi>{v.name}</bdi> <span className={kit.badge}>팀 공유</span>
            </div>
          ))}
          <p className={kit.muted}>
            팀 바네는 팀의 지식·스킬 위에서 함께 일해요. 팀에서 배운 내용은 팀 범위로 저장되고, 개인 지식은 공유되지
            않아요.
          </p>
        </div>
      )}
    </div>
  );
}

/** One change of the team at a time: saved, the team read again, the outcome told. */
function useTeamSave(teamId: string, onSaved: () => void, onNote: Props['onNote']) {
  const [saving, setSaving] = useState(false);
  const save = async (change: TeamUpdate, done: string, failed: string): Promise<boolean> => {
    setSaving(true);
    try {
      await teamApi.update(teamId, change);
      onSaved();
      onNote('ok', done);
      return true;
    } catch (e) {
      onNote('error', userFacingError(e, failed));
      return false;
    } finally {
      setSaving(false);
    }
  };
  return { saving, save };
}

function DefaultRuntime({
  teamId,
  detail,
  manages,
  onNote,
  onSaved,
}: {
  teamId: string;
  detail: TeamDetail;
  manages: boolean;
  onNote: Props['onNote'];
  onSaved: () => void;
}) {
  const [open, setOpen] = useState(false);
  const [options, setOptions] = useState<TeamRuntimeProfiles | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  // A failed change is said in the dialog, where the choice was made; the page behind it shows the success.
  const [saveError, setSaveError] = useState<string | null>(null);
  const { saving, save } = useTeamSave(teamId, onSaved, (kind, text) =>
    kind === 'error' ? setSaveError(text) : onNote(kind, text),
  );

  const loadOptions = useCallback(async () => {
    setLoadError(null);
    try {
      setOptions(await teamApi.getTeamRuntimeProfiles(teamId));
    } catch (e) {
      setLoadError(userFacingError(e, '실행환경 목록을 불러오지 못했어요.'));
    }
  }, [teamId]);

  const choose = async (id: string | null) => {
    setSaveError(null);
    if (id === detail.defaultRuntimeProfileId) {
      setOpen(false);
      return;
    }
    if (
      await save({ defaultRuntimeProfileId: id }, '팀 기본 실행환경을 변경했어요.', '기본 실행환경 변경에 실패했어요.')
    ) {
      setOpen(false);
    }
  };

  return (
    <div className={styles.section}>
      <h4 className={styles.sectionTitle}>팀 기본 실행환경</h4>
      <div className={styles.inline}>
        <span className={kit.grow}>
          {detail.defaultRuntimeProfile ? (
            <>
              <strong>{detail.defaultRuntimeProfile.name}</strong>{' '}
              <span className={kit.muted}>{runtimeSummary(detail.defaultRuntimeProfile)}</span>
            </>
          ) : (
            '클라우드 환경 (기본)'
          )}
        </span>
        {manages && (
          <button
            type="button"
            className={kit.button}
            onClick={() => {
              setSaveError(null);
              setOpen(true);
              if (!options) void loadOptions();
            }}
          >
            변경
          </button>
        )}
      </div>
      <p className={kit.muted}>
        팀 바네는 보안을 위해 항상 클라우드에서 실행돼요. 팀원이 누군가의 PC를 제어하지 않도록, 로컬 실행은 팀에서
        사용할 수 없어요.
      </p>
      {open && (
        <Dialog title="팀 기본 실행환경 선택" size="lg" closable={!saving} onClose={() => setOpen(false)}>
          {loadError ? (
            <p className={kit.error}>
              {loadError}{' '}
              <button type="button" className={kit.button} onClick={() => void loadOptions()}>
                다시 시도
              </button>
            </p>
          ) : !options ? (
            <p className={kit.muted}>실행환경을 불러오는 중...</p>
          ) : (
            <div className={styles.runtimeOptions}>
              {saving && <p className={kit.muted}>저장 중...</p>}
              {saveError && (
                <p className={kit.error} role="alert">
                  {saveError}
                </p>
              )}
              <button
                type="button"
                className={detail.defaultRuntimeProfileId === null ? kit.tileOn : kit.tile}
                aria-pressed={detail.defaultRuntimeProfileId === null}
                disabled={saving}
                onClick={() => void choose(null)}
              >
                <strong>클라우드 기본</strong>
                <span className={kit.muted}>기본 클라우드 환경에서 실행돼요</span>
              </button>
              {options.profiles.map((p) => (
                <button
                  key={p.id}
                  type="button"
                  className={detail.defaultRuntimeProfileId === p.id ? kit.tileOn : kit.tile}
                  aria-pressed={detail.defaultRuntimeProfileId === p.id}
                  disabled={saving}
                  onClick={() => void choose(p.id)}
                >
                  <strong>{p.name}</strong>
                  <span className={kit.muted}>{runtimeSummary(p)}</span>
                </button>
              ))}
              {options.profiles.length === 0 && (
                <p className={kit.muted}>
                  소유자가 따로 만든 클라우드 환경은 아직 없어요. 위 ‘클라우드 기본’으로 실행돼요.
                </p>
              )}
            </div>
          )}
        </Dialog>
      )}
    </div>
  );
}

function TeamName({
  teamId,
  name,
  onNote,
  onSaved,
}: {
  teamId: string;
  name: string;
  onNote: Props['onNote'];
  onSaved: () => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const { saving, save: saveTeam } = useTeamSave(teamId, onSaved, onNote);
  const save = async () => {
    if (draft === null || saving) return;
    const trimmed = draft.trim();
    if (!trimmed) {
      onNote('error', '팀 이름을 입력해 주세요.');
      return;
    }
    if (trimmed === name) {
      setDraft(null);
      return;
    }
    if (await saveTeam({ name: trimmed }, '팀 이름을 변경했어요.', '팀 이름 변경에 실패했어요.')) setDraft(null);
  };
  return (
    <div className={styles.section}>
      <h4 className={styles.sectionTitle}>팀 이름</h4>
      {draft === null ? (
        <div className={styles.inline}>
          <span className={kit.grow}>{name}</span>
          <button type="button" className={kit.button} onClick={() => setDraft(name)}>
            이름 변경
          </button>
        </div>
      ) : (
        <div className={styles.inline}>
          <input
            className={kit.input}
            maxLength={50}
            value={draft}
            aria-label="팀 이름"
            onChange={(e) => setDraft(e.target.value)}
            onKeyDown={(e) => {
              if (isSubmitEnter(e)) void save();
            }}
          />
          <button type="button" className={kit.primary} disabled={saving} onClick={() => void save()}>
            {saving ? '저장 중...' : '저장'}
          </button>
          <button type="button" className={kit.button} aria-label="닫기" onClick={() => setDraft(null)}>
            <X size={12} aria-hidden />
          </button>
        </div>
      )}
    </div>
  );
}

function Seats({
  teamId,
  detail,
  isOwner,
  onNote,
  onSaved,
}: {
  teamId: string;
  detail: TeamDetail;
  isOwner: boolean;
  onNote: Props['onNote'];
  onSaved: () => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const { saving, save: saveTeam } = useTeamSave(teamId, onSaved, onNote);
  const save = async () => {
    if (draft === null || saving) return;
    const seats = parseSeatCount(draft);
    if (seats === null) {
      onNote('error', '올바른 인원 수를 입력해 주세요.');
      return;
    }
    if (await saveTeam({ seatCount: seats }, '최대 인원을 변경했어요.', '최대 인원 변경에 실패했어요.')) setDraft(null);
  };
  return (
    <div className={styles.section}>
      <h4 className={styles.sectionTitle}>인원</h4>
      <div className={styles.inline}>
        <span className={kit.grow}>
          <strong>
            {detail.memberCount}/{detail.seatCount}
          </strong>{' '}
          사용 중
        </span>
        {isOwner && draft === null && (
          <button type="button" className={kit.button} onClick={() => setDraft(String(detail.seatCount))}>
            최대 인원 변경
          </button>
        )}
      </div>
      {draft !== null && (
        <div className={styles.inline}>
          <label className={styles.inline}>
            최대 인원
            <input
              className={kit.input}
              type="number"
              min={Math.max(1, detail.memberCount)}
              step={1}
              value={draft}
              onChange={(e) => setDraft(e.target.value)}
              onKeyDown={(e) => {
                if (isSubmitEnter(e)) void save();
              }}
            />
            명
          </label>
          <button type="button" className={kit.primary} disabled={saving} onClick={() => void save()}>
            {saving ? '저장 중...' : '저장'}
          </button>
          <button type="button" className={kit.button} aria-label="닫기" onClick={() => setDraft(null)}>
            <X size={12} aria-hidden />
          </button>
        </div>
      )}
      <p className={kit.muted}>최대 인원은 상한일 뿐이에요. 요금은 실제 멤버 수에 따라 정해져요.</p>
    </div>
  );
}

function Members({
  team,
  detail,
  onNote,
  onChanged,
  onRemoved,
  onLeft,
}: {
  team: TeamSummary;
  detail: TeamDetail;
  onNote: Props['onNote'];
  onChanged: () => void;
  onRemoved: () => void;
  onLeft: () => void;
}) {
  const me = storage.userId.get();
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());
  const act = async (member: TeamMember, work: () => Promise<void>) => {
    if (busy.has(member.userId)) return;
    setBusy((b) => new Set(b).add(member.userId));
    try {
      await work();
    } finally {
      setBusy((b) => {
        const next = new Set(b);
        next.delete(member.userId);
        return next;
      });
    }
  };

  const setRole = (m: TeamMember) =>
    act(m, async () => {
      try {
        await teamApi.updateMemberRole(team.id, m.userId, m.role === 'ADMIN' ? 'MEMBER' : 'ADMIN');
        onChanged();
      } catch (e) {
        onNote('error', userFacingError(e, '역할 변경에 실패했어요.'));
      }
    });
  const remove = async (m: TeamMember) => {
    const yes = await confirmDialog({
      title: '멤버 내보내기',
      message: `${m.user.name || m.user.email} 님을 팀에서 내보내시겠어요?`,
      confirmLabel: '내보내기',
      danger: true,
    });
    if (!yes) return;
    void act(m, async () => {
      try {
        await teamApi.removeMember(team.id, m.userId);
        onNote('ok', '멤버를 내보냈어요.');
        onRemoved();
      } catch (e) {
        onNote('error', userFacingError(e, '처리에 실패했어요.'));
      }
    });
  };
  const leave = async (m: TeamMember) => {
    const yes = await confirmDialog({
      title: '팀 나가기',
      message: '팀에서 나가시겠어요? 팀에서 배운 지식은 팀에 남습니다.',
      confirmLabel: '나가기',
      danger: true,
    });
    if (!yes) return;
    void act(m, async () => {
      try {
        await teamApi.removeMember(team.id, m.userId);
        onNote('ok', '팀에서 나왔어요.');
        onLeft();
      } catch (e) {
        onNote('error', userFacingError(e, '처리에 실패했어요.'));
      }
    });
  };

  // Rows get stable actions, so one member's spinner redraws only that row.
  const latest = useRef({ setRole, remove, leave });
  useEffect(() => {
    latest.current = { setRole, remove, leave };
  });
  const [actions] = useState<MemberActions>(() => ({
    setRole: (m) => void latest.current.setRole(m),
    remove: (m) => latest.current.remove(m),
    leave: (m) => latest.current.leave(m),
  }));

  return (
    <div className={styles.section}>
      <h4 className={styles.sectionTitle}>멤버 {detail.memberCount}</h4>
      {detail.members.map((m) => (
        <MemberRow
          key={m.userId}
          member={m}
          isMe={m.userId === me}
          teamRole={team.role}
          busy={busy.has(m.userId)}
          actions={actions}
        />
      ))}
    </div>
  );
}

interface MemberActions {
  setRole: (m: TeamMember) => void;
  remove: (m: TeamMember) => void;
  leave: (m: TeamMember) => void;
}

const MemberRow = memo(function MemberRow({
  member: m,
  isMe,
  teamRole,
  busy,
  actions,
}: {
  member: TeamMember;
  isMe: boolean;
  teamRole: TeamSummary['role'];
  busy: boolean;
  actions: MemberActions;
}) {
  const label = m.user.name || m.user.email;
  const manages = teamRole === 'OWNER' || teamRole === 'ADMIN';
  return (
    <div className={kit.row} data-member={m.userId}>
      {m.user.avatar ? (
        <img className={styles.avatar} src={m.user.avatar} alt="" />
      ) : (
        <span className={styles.avatar} aria-hidden>
          {label.charAt(0).toUpperCase()}
        </span>
      )}
      <div className={kit.grow}>
        <div>
          <bdi>{label}</bdi>
          {isMe && ' (나)'}
        </div>
        <div className={kit.muted}>{m.user.email}</div>
      </div>
      <span className={kit.badge}>{ROLE_LABELS[m.role]}</span>
      {busy ? (
        <Loader2 size={14} className={styles.spin} aria-label="처리 중" />
      ) : (
        <>
          {teamRole === 'OWNER' && m.role !== 'OWNER' && (
            <button type="button" className={kit.button} onClick={() => actions.setRole(m)}>
              {m.role === 'ADMIN' ? '멤버로 변경' : '관리자로 지정'}
            </button>
          )}
          {manages && m.role !== 'OWNER' && !isMe && (
            <button
              type="button"
              className={kit.button}
              title="내보내기"
              aria-label="내보내기"
              onClick={() => actions.remove(m)}
            >
              <UserMinus size={14} aria-hidden />
            </button>
          )}
          {isMe && m.role !== 'OWNER' && (
            <button type="button" className={kit.danger} onClick={() => actions.leave(m)}>
              나가기
            </button>
          )}
        </>
      )}
    </div>
  );
});

function Invite({
  teamId,
  detail,
  onNote,
  onJoined,
}: {
  teamId: string;
  detail: TeamDetail;
  onNote: Props['onNote'];
  onJoined: () => void;
}) {
  const [copied, setCopied] = useState(false);
  const [copyFailed, setCopyFailed] = useState(false);
  const [emails, setEmails] = useState('');
  const [sending, setSending] = useState(false);
  const [result, setResult] = useState<InviteResult | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = async () => {
    if (!detail.inviteLink) return;
    try {
      await navigator.clipboard.writeText(detail.inviteLink.url);
      setCopyFailed(false);
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), 2500);
    } catch {
      setCopyFailed(true);
    }
  };
  const invite = async () => {
    const list = splitEmails(emails);
    if (list.length === 0 || sending) return;
    setSending(true);
    try {
      const answer = await teamApi.inviteByEmails(teamId, list);
      setEmails('');
      setResult(answer);
      if (answer.joined.length > 0) onJoined();
    } catch (e) {
      onNote('error', userFacingError(e, '이메일 초대에 실패했어요.'));
    } finally {
      setSending(false);
    }
  };

  return (
    <div className={styles.section}>
      <h4 className={styles.sectionTitle}>초대</h4>
      {detail.inviteLink && (
        <>
          <div className={styles.inline}>
            <input
              className={`${kit.input} ${kit.grow}`}
              readOnly
              aria-label="초대 링크"
              value={detail.inviteLink.url}
              onFocus={(e) => e.target.select()}
            />
            <button type="button" className={kit.button} onClick={() => void copy()}>
              {copied ? '복사됨' : '복사'}
            </button>
          </div>
          {copyFailed && <p className={kit.error}>복사에 실패했어요. 링크를 직접 선택해 복사해 주세요.</p>}
          <p className={kit.muted}>링크를 받은 사람은 로그인 후 바로 팀에 참여할 수 있어요</p>
        </>
      )}
      <div className={styles.inline}>
        <input
          className={`${kit.input} ${kit.grow}`}
          placeholder="이메일 주소 (쉼표로 여러 명)"
          value={emails}
          onChange={(e) => setEmails(e.target.value)}
          onKeyDown={(e) => {
            if (isSubmitEnter(e)) void invite();
          }}
        />
        <button
          type="button"
          className={kit.primary}
          disabled={!emails.trim() || sending}
          onClick={() => void invite()}
        >
          {sending ? '초대 중...' : '초대'}
        </button>
      </div>
      {result && (
        <ul className={styles.teamList} aria-label="초대 결과">
          {result.joined.map((email) => (
            <li key={`j-${email}`}>{email} — 팀에 합류했어요</li>
          ))}
          {result.invited.map((email) => (
            <li key={`i-${email}`}>{email} — 초대 메일 발송</li>
          ))}
          {result.skipped.map((s) => (
            <li key={`s-${s.email}`}>
              {s.email} — {s.reason}
            </li>
          ))}
        </ul>
      )}
      <p className={kit.muted}>
        이미 가입한 분은 바로 팀에 합류하고, 아직 가입하지 않은 분에게는 초대 메일이 발송돼요.
      </p>
    </div>
  );
}
