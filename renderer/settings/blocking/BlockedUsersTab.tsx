import { Loader2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { userFacingError } from '../../core/lib';
import { kit } from '../kit';
import { blockedName, moderationApi, type BlockedUser } from './moderationApi';
import styles from './Blocking.module.css';

export function BlockedUsersTab() {
  const [users, setUsers] = useState<BlockedUser[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());

  useEffect(() => {
    const controller = new AbortController();
    moderationApi
      .listBlocked(controller.signal)
      .then(setUsers)
      .catch((e: unknown) => {
        if (controller.signal.aborted) return;
        setUsers([]);
        setError(userFacingError(e, '차단 목록을 불러오지 못했어요.'));
      });
    return () => controller.abort();
  }, []);

  const unblock = async (user: BlockedUser) => {
    setError(null);
    setBusy((b) => new Set(b).add(user.id));
    try {
      await moderationApi.unblock(user.id);
      // The row goes without a re-read; the chat screen reads the blocked set afresh when it is shown again.
      setUsers((list) => list?.filter((u) => u.id !== user.id) ?? null);
    } catch (e) {
      setError(userFacingError(e, '차단 해제에 실패했어요.'));
    } finally {
      setBusy((b) => {
        const next = new Set(b);
        next.delete(user.id);
        return next;
      });
    }
  };

  return (
    <section className={kit.card} aria-label="차단한 사용자">
      <div className={kit.cardHead}>
        <h3 className={kit.cardTitle}>차단한 사용자</h3>
        {users && users.length > 0 && <span className={kit.badge}>{users.length}</span>}
      </div>
      <p className={kit.muted}>차단한 사용자의 메시지는 내 화면에 보이지 않아요. 언제든 해제할 수 있어요.</p>
      {error && (
        <p className={kit.error} role="alert">
          {error}
        </p>
      )}
      {users === null ? (
        <Loader2 size={18} className={styles.spin} aria-label="불러오는 중" />
      ) : users.length === 0 ? (
        <p className={kit.muted}>차단한 사용자가 없어요.</p>
      ) : (
        <ul className={styles.list}>
          {users.map((user) => {
            const name = blockedName(user);
            return (
              <li key={user.id} className={kit.row} data-blocked={user.id}>
                {user.avatar ? (
                  <img className={styles.avatar} src={user.avatar} alt="" />
                ) : (
                  <span className={styles.avatar} aria-hidden>
                    {name.charAt(0).toUpperCase()}
                  </span>
                )}
                <div className={kit.grow}>
                  <div>
                    <bdi>{name}</bdi>
                  </div>
                  {user.name && user.email && <div className={kit.muted}>{user.email}</div>}
                </div>
                <button
                  type="button"
                  className={kit.button}
                  disabled={busy.has(user.id)}
                  onClick={() => void unblock(user)}
                >
                  {busy.has(user.id) ? '해제 중…' : '해제'}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
