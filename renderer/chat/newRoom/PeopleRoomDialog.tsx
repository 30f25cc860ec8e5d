import { Check, User, X } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { isAbort, useLatestGuard, userFacingError } from '../../core/lib';
import { Dialog, ui } from '../../core/ui';
import { createdId, newRoomApi } from './newRoomApi';
import {
  checkEmail,
  mainButtonLabel,
  MIN_QUERY,
  planPeopleRoom,
  SEARCH_DELAY_MS,
  toUsers,
  type FoundUser,
} from './rules';
import styles from './newRoom.module.css';

const composing = (event: KeyboardEvent) => event.nativeEvent.isComposing || event.keyCode === 229;

/** "새 채팅방 만들기": people found by search or invited by e-mail. */
export function PeopleRoomDialog({ onClose, onCreated }: { onClose: () => void; onCreated: (id: string) => void }) {
  const [mode, setMode] = useState<'search' | 'email'>('search');
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<FoundUser[]>([]);
  const [searching, setSearching] = useState(false);
  const [selected, setSelected] = useState<FoundUser[]>([]);
  const [emailInput, setEmailInput] = useState('');
  const [emails, setEmails] = useState<string[]>([]);
  const [groupName, setGroupName] = useState('');
  const [notice, setNotice] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const [createdRoom, setCreatedRoom] = useState<string | null>(null);
  const guard = useLatestGuard();
  const searchInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    searchInput.current?.focus();
  }, [mode]);

  const trimmed = query.trim();
  useEffect(() => {
    if (trimmed.length < MIN_QUERY) {
      guard.cancel();
      return undefined;
    }
    // Each keystroke restarts the wait; only the newest answer is shown.
    const timer = setTimeout(() => {
      const ticket = guard.next();
      setSearching(true);
      newRoomApi.searchUsers(trimmed, ticket.signal).then(
        (answer) => {
          if (!ticket.isCurrent()) return;
          setResults(toUsers(answer));
          setSearching(false);
        },
        (error: unknown) => {
          if (!ticket.isCurrent() || isAbort(error)) return;
          setResults([]);
          setSearching(false);
        },
      );
    }, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [trimmed, guard]);

  const shownResults = trimmed.length < MIN_QUERY ? [] : results;
  const toggle = (user: FoundUser) =>
    setSelected((prev) =>
      prev.some((u) => u.id === user.id) ? prev.filter((u) => u.id !== user.id) : [...prev, user],
    );

  const addEmail = () => {
    const check = checkEmail(emailInput, emails);
    if (!check.ok) return setNotice(check.message);
    setEmails((prev) => [...prev, check.email]);
    setEmailInput('');
    setNotice(null);
  };

  const count = selected.length + emails.length;

  const create = async () => {
    const plan = planPeopleRoom(selected, emails, groupName);
    if (!plan.ok) return setNotice(plan.message);
    setCreating(true);
    setNotice(null);
    let id = createdRoom;
    try {
      // The dialog stays until the room exists, so a failure keeps everything entered.
      if (!id) {
        id = createdId(
          await newRoomApi.createPeopleRoom(
            plan.title,
            selected.map((u) => u.id),
          ),
        );
        setCreatedRoom(id);
      }
      if (emails.length > 0) await newRoomApi.inviteByEmail(id, emails);
      onCreated(id);
    } catch (error) {
      console.error('[NewChatRoom] create failed:', error);
      setNotice(
        id
          ? userFacingError(error, '방은 만들었지만 초대 메일을 보내지 못했어요. 다시 누르면 초대만 다시 보내요.')
          : userFacingError(error, '대화방을 만들지 못했어요. 다시 시도해 주세요.'),
      );
    } finally {
      setCreating(false);
    }
  };

  return (
    <Dialog
      title="새 채팅방 만들기"
      description="사용자를 검색하거나 이메일로 초대하세요"
      size="lg"
      onClose={onClose}
      closable={!creating}
      footer={
        <>
          <button type="button" className={ui.button} disabled={creating} onClick={onClose}>
            취소
          </button>
          {count > 0 && (
            <button type="button" className={ui.primary} disabled={creating} onClick={() => void create()}>
              {mainButtonLabel(mode, selected.length, emails.length)}
            </button>
          )}
        </>
      }
    >
      <div className={styles.tabs}>
        {(['search', 'email'] as const).map((m) => (
          <button
            key={m}
            type="button"
            className={`${styles.tab} ${mode === m ? styles.tabOn : ''}`}
            onClick={() => setMode(m)}
          >
            {m === 'search' ? '검색' : '이메일'}
          </button>
        ))}
      </div>
      {mode === 'search' ? (
        <>
          {selected.length > 0 && (
            <div>
              <div className={styles.sub}>선택됨 · {selected.length}명</div>
              <div className={styles.chips}>
                {selected.map((u) => (
                  <span key={u.id} className={styles.chip}>
                    {u.name || u.email}
                    <button type="button" className={styles.chipButton} aria-label="빼기" onClick={() => toggle(u)}>
                      <X size={12} />
                    </button>
                  </span>
                ))}
              </div>
            </div>
          )}
          <input
            ref={searchInput}
            className={styles.input}
            placeholder="이름 또는 이메일로 검색"
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
          {trimmed.length < MIN_QUERY ? (
            <div className={styles.muted}>이름 또는 이메일로 검색하세요</div>
          ) : searching ? (
            <div className={styles.muted}>검색 중...</div>
          ) : shownResults.length === 0 ? (
            <div className={styles.muted}>검색 결과가 없습니다</div>
          ) : (
            <div data-search-results>
              {shownResults.map((user) => {
                const on = selected.some((u) => u.id === user.id);
                return (
                  <div
                    key={user.id}
                    className={styles.user}
                    role="checkbox"
                    aria-checked={on}
                    onClick={() => toggle(user)}
                  >
                    {user.avatar ? <img className={styles.avatar} src={user.avatar} alt="" /> : <User size={20} />}
                    <span style={{ flex: 1, minWidth: 0 }}>
                      <bdi>{user.name}</bdi>
                      <div className={styles.sub}>{user.email}</div>
                    </span>
                    {on && <Check size={16} />}
                  </div>
                );
              })}
            </div>
          )}
        </>
      ) : (
        <>
          <div className={styles.row}>
            <input
              className={styles.input}
              type="email"
              aria-label="이메일 주소"
              placeholder="name@example.com"
              value={emailInput}
              onChange={(e) => setEmailInput(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' && !composing(e)) {
                  e.preventDefault();
                  addEmail();
                }
              }}
            />
            <button type="button" className={ui.button} onClick={addEmail}>
              추가
            </button>
          </div>
          {emails.length > 0 && (
            <div>
              <div className={styles.sub}>초대할 이메일 · {emails.length}명</div>
              <div className={styles.chips}>
                {emails.map((email) => (
                  <span key={email} className={styles.chip}>
                    {email}
                    <button
                      type="button"
                      className={styles.chipButton}
                      aria-label="빼기"
                      onClick={() => setEmails((prev) => prev.filter((e) => e !== email))}
                    >
                      <X size={12} />
                    </button>
                  </span>
                ))}
              </div>
            </div>
          )}
          <div className={styles.sub}>Enter 키로 빠르게 추가할 수 있습니다</div>
        </>
      )}
      {count >= 2 && (
        <label className={styles.fieldLabel}>
          그룹 이름 *
          <input
            className={styles.input}
            placeholder="예: 프로젝트 팀, 마케팅 부서"
            value={groupName}
            onChange={(e) => setGroupName(e.target.value)}
          />
        </label>
      )}
      {notice && (
        <div className={styles.error} role="alert">
          {notice}
        </div>
      )}
    </Dialog>
  );
}
