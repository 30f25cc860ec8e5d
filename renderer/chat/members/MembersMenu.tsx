import { Loader2, MoreVertical, Users } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { isAbort, useLatestGuard, userFacingError } from '../../core/lib';
import { useAuthStore } from '../../core/session/useAuthStore';
import { useChatStore } from '../../core/stores/useChatStore';
import type { Conversation } from '../../core/stores/conversationRecord';
import { moderationApi } from './membersApi';
import {
  canLeave,
  headerLine,
  memberName,
  participants,
  roleLabel,
  toMembers,
  type Member,
  type MembersLoad,
} from './rules';
import styles from './members.module.css';

export interface MembersMenuProps {
  conversation: Conversation;
  blockedUserIds: ReadonlySet<string>;
  /** A member was blocked (true) or unblocked (false). */
  onBlockedChange: (userId: string, blocked: boolean) => void;
  onLeft: () => void;
  /** Opens the report dialog for a member (when the screen has one). */
  onReport?: (member: { userId: string; userName: string; conversationId: string }) => void;
  /** In-app navigation, for the team permissions of a team agent's room. */
  onNavigate?: (path: string) => void;
}

type Confirm = { kind: 'block'; member: Member } | { kind: 'leave' } | null;

function Avatar({ member }: { member: Member }) {
  return (
    <span className={styles.avatar} aria-hidden>
      {member.avatar ? <img src={member.avatar} alt="" /> : memberName(member).charAt(0).toUpperCase()}
    </span>
  );
}

export function MembersMenu({
  conversation,
  blockedUserIds,
  onBlockedChange,
  onLeft,
  onReport,
  onNavigate,
}: MembersMenuProps) {
  const agentRoom = conversation.isVane;
  const teamName = conversation.vane?.teamId ? (conversation.vane.teamName ?? null) : null;
  const userId = useAuthStore((s) => (s.user?.id === undefined || s.user?.id === null ? null : String(s.user.id)));
  const [open, setOpen] = useState(false);
  const [load, setLoad] = useState<MembersLoad>({ state: 'loading' });
  const [confirm, setConfirm] = useState<Confirm>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const guard = useLatestGuard();
  const wrap = useRef<HTMLDivElement>(null);

  const close = useCallback(() => {
    setOpen(false);
    setConfirm(null);
    setError(null);
  }, []);

  const reload = useCallback(async () => {
    const ticket = guard.next();
    setLoad({ state: 'loading' });
    try {
      const answer = await moderationApi.getMembers(conversation.id, ticket.signal);
      if (ticket.isCurrent()) setLoad({ state: 'loaded', members: toMembers(answer) });
    } catch (e) {
      if (ticket.isCurrent() && !isAbort(e)) setLoad({ state: 'failed' });
    }
  }, [guard, conversation.id]);

  useEffect(() => {
    if (!open) return undefined;
    const onDown = (event: MouseEvent) => {
      if (wrap.current && event.target instanceof Node && !wrap.current.contains(event.target)) close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, close]);

  // A room change closes the menu; its list belonged to the other room.
  useEffect(() => () => guard.cancel(), [conversation.id, guard]);

  const toggle = () => {
    if (open) return close();
    setOpen(true);
    void reload();
  };

  const unblock = async (member: Member) => {
    setBusy(true);
    setError(null);
    try {
      await moderationApi.unblock(member.id);
      onBlockedChange(member.id, false);
    } catch (e) {
      setError(userFacingError(e, '처리에 실패했어요.'));
    } finally {
      setBusy(false);
    }
  };

  const block = async (member: Member) => {
    setBusy(true);
    setError(null);
    try {
      await moderationApi.block(member.id);
      onBlockedChange(member.id, true);
      setConfirm(null);
    } catch (e) {
      setError(userFacingError(e, '처리에 실패했어요.'));
    } finally {
      setBusy(false);
    }
  };

  const leave = async () => {
    setBusy(true);
    setError(null);
    try {
      await useChatStore.getState().leaveConversation(conversation.id);
      close();
      onLeft();
    } catch (e) {
      setError(userFacingError(e, '나가기에 실패했어요.'));
    } finally {
      setBusy(false);
    }
  };

  const everyone = load.state === 'loaded' ? participants(load.members) : [];
  const self = everyone.find((m) => m.id === userId) ?? null;
  const shown = everyone.filter((m) => m.id !== userId);
  const count = load.state === 'loaded' ? participants(load.members).length : 0;
  const sub = headerLine(teamName, count);
  const leavable = canLeave(load, agentRoom, userId);

  return (
    <div className={styles.wrap} ref={wrap}>
      <button
        type="button"
        className={styles.trigger}
        title={agentRoom ? '대화방 메뉴' : '대화 상대 관리'}
        aria-label={agentRoom ? '대화방 메뉴' : '대화 상대 관리'}
        aria-expanded={open}
        onClick={toggle}
      >
        {agentRoom ? <MoreVertical size={18} /> : <Users size={18} />}
      </button>
      {open && (
        <div className={styles.menu} role="dialog" aria-label="참여자" data-members-menu>
          <div className={styles.header}>
            <strong>참여자</strong>
            {sub && <div className={styles.sub}>{sub}</div>}
          </div>
          {load.state === 'loading' && <Loader2 size={16} className={styles.spin} aria-label="불러오는 중" />}
          {load.state === 'failed' && <div className={styles.error}>멤버를 불러오지 못했어요.</div>}
          {load.state === 'loaded' && shown.length === 0 && (
            <div className={styles.muted}>
              {agentRoom ? '아직 나 혼자 쓰는 방이에요.' : '차단하거나 신고할 상대가 없어요.'}
            </div>
          )}
          {self && (
            // The user is one of the counted members too; there is nothing to do on one's own row.
            <div className={styles.memberRow} data-member={self.id}>
              <Avatar member={self} />
              <span className={styles.name}>
                {memberName(self)}
                <span className={styles.chip}>나</span>
                {roleLabel(self.role) && <span className={styles.chip}>{roleLabel(self.role)}</span>}
              </span>
            </div>
          )}
          {shown.map((member) => {
            const blocked = blockedUserIds.has(member.id);
            const name = memberName(member);
            return (
              <div key={member.id}>
                <div className={styles.memberRow} data-member={member.id}>
                  <Avatar member={member} />
                  <span className={styles.name}>
                    <bdi>{name}</bdi>
                    {roleLabel(member.role) && <span className={styles.chip}>{roleLabel(member.role)}</span>}
                    {blocked && <span className={styles.chip}>차단됨</span>}
                  </span>
                  {blocked ? (
                    <button type="button" className={styles.small} disabled={busy} onClick={() => void unblock(member)}>
                      차단 해제
                    </button>
                  ) : (
                    <button
                      type="button"
                      className={styles.small}
                      disabled={busy}
                      onClick={() => setConfirm({ kind: 'block', member })}
                    >
                      차단
                    </button>
                  )}
                  {onReport && (
                    <button
                      type="button"
                      className={styles.small}
                      onClick={() => {
                        close();
                        onReport({ userId: member.id, userName: name, conversationId: conversation.id });
                      }}
                    >
                      신고
                    </button>
                  )}
                </div>
                {confirm?.kind === 'block' && confirm.member.id === member.id && (
                  <div className={styles.confirm}>
                    <span>
                      <bdi>{name}</bdi> 님을 차단할까요? 차단하면 이 사용자의 메시지가 내 화면에 보이지 않아요.
                    </span>
                    <div className={styles.buttons}>
                      <button type="button" className={styles.small} onClick={() => setConfirm(null)}>
                        취소
                      </button>
                      <button
                        type="button"
                        className={`${styles.small} ${styles.dangerText}`}
                        disabled={busy}
                        onClick={() => void block(member)}
                      >
                        {busy ? '처리 중…' : '차단'}
                      </button>
                    </div>
                  </div>
                )}
              </div>
            );
          })}
          {teamName !== null && onNavigate && (
            <button
              type="button"
              className={styles.entry}
              onClick={() => {
                close();
                onNavigate('/settings?tab=team');
              }}
            >
              팀원 권한 설정
            </button>
          )}
          {agentRoom && load.state === 'loaded' && !leavable && (
            <div className={styles.muted}>함께 쓰는 바네 대화방이라 나갈 수 없어요.</div>
          )}
          {leavable && confirm?.kind !== 'leave' && (
            <button
              type="button"
              className={`${styles.entry} ${styles.dangerText}`}
              onClick={() => {
                setError(null);
                setConfirm({ kind: 'leave' });
              }}
            >
              대화방 나가기
            </button>
          )}
          {leavable && confirm?.kind === 'leave' && (
            <div className={styles.confirm}>
              <span>
                {agentRoom
                  ? '이 바네 대화방을 종료하고 목록에서 지워요. 진행 중인 작업은 멈추고, 바네가 배운 지식은 그대로 남아요.'
                  : '이 대화방을 나갈까요? 나가면 이전 대화를 다시 볼 수 없어요.'}
              </span>
              <div className={styles.buttons}>
                <button type="button" className={styles.small} onClick={() => setConfirm(null)}>
                  취소
                </button>
                <button
                  type="button"
                  className={`${styles.small} ${styles.dangerText}`}
                  disabled={busy}
                  onClick={() => void leave()}
                >
                  {busy ? '나가는 중…' : '나가기'}
                </button>
              </div>
            </div>
          )}
          {error && <div className={styles.error}>{error}</div>}
        </div>
      )}
    </div>
  );
}
