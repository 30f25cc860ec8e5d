import { Cloud, Laptop, Loader2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useLatestGuard, userFacingError } from '../../core/lib';
import type { Conversation } from '../../core/stores/conversationRecord';
import { roomApi, runtimeProfileApi } from './membersApi';
import { initialProfile, needsSave, profileSubline, roomRuntime, toProfiles, type RuntimeProfile } from './rules';
import styles from './members.module.css';
import { Dialog, ui } from '../../core/ui';

export interface RuntimeDialogProps {
  conversation: Conversation;
  onClose: () => void;
}

type Loaded = { profiles: RuntimeProfile[]; initial: string | null; inherits: boolean; roomLoaded: boolean };

/** Which run-time profile the agent uses in this room or tab. */
export function RuntimeDialog({ conversation, onClose }: RuntimeDialogProps) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [selection, setSelection] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const guard = useLatestGuard();
  useEffect(() => {
    const ticket = guard.next();
    void Promise.allSettled([runtimeProfileApi.list(), roomApi.get(conversation.id, ticket.signal)]).then(
      ([profiles, room]) => {
        if (!ticket.isCurrent()) return;
        const list = profiles.status === 'fulfilled' ? toProfiles(profiles.value) : [];
        const runtime = room.status === 'fulfilled' ? roomRuntime(room.value) : { current: null, inherits: false };
        const initial = initialProfile(list, runtime.current);
        setLoaded({ profiles: list, initial, inherits: runtime.inherits, roomLoaded: room.status === 'fulfilled' });
        setSelection(initial);
      },
    );
    return () => guard.cancel();
  }, [conversation.id, guard]);

  const save = async () => {
    if (!loaded) return;
    // Comparing with what was preselected, not with the stored value: an untouched
    // dialog never writes the default over the room's real or inherited setting.
    if (!needsSave(selection, loaded.initial) || selection === null) return onClose();
    setSaving(true);
    setError(null);
    try {
      await roomApi.setRuntimeProfile(conversation.id, selection);
      onClose();
    } catch (e) {
      setError(userFacingError(e, '저장에 실패했습니다.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      title="바네 실행 환경 선택"
      onClose={onClose}
      dismissOnBackdrop={!saving}
      footer={
        <>
          <button type="button" className={ui.button} onClick={onClose}>
            취소
          </button>
          <button
            type="button"
            className={ui.primary}
            disabled={!loaded || loaded.profiles.length === 0 || !loaded.roomLoaded || saving}
            onClick={() => void save()}
          >
            {saving ? '저장 중…' : '저장'}
          </button>
        </>
      }
    >
      {!loaded && <Loader2 size={18} className={styles.spin} aria-label="불러오는 중" />}
      {loaded?.inherits && (
        <div className={styles.sub}>묶음(원래 방) 설정을 따르고 있어요. 여기서 바꾸면 이 탭만 달라져요.</div>
      )}
      {loaded && !loaded.roomLoaded && (
        <div className={styles.error}>이 방의 설정을 불러오지 못했어요. 잠시 뒤 다시 열어 주세요.</div>
      )}
      {loaded && loaded.profiles.length === 0 && (
        <div className={styles.sub}>
          바네 실행 환경이 없습니다. <b>설정 → 바네 실행 환경</b>에서 먼저 추가하세요.
        </div>
      )}
      {loaded?.profiles.map((profile) => (
        <label
          key={profile.id}
          className={`${styles.option} ${selection === profile.id ? styles.selected : ''}`}
          data-profile={profile.id}
        >
          <input
            type="radio"
            name="runtime-profile"
            checked={selection === profile.id}
            onChange={() => setSelection(profile.id)}
          />
          {profile.runtime === 'local' ? <Laptop size={18} aria-hidden /> : <Cloud size={18} aria-hidden />}
          <span>
            <div>
              {profile.name}
              {profile.isDefault ? ' (기본)' : ''}
            </div>
            <div className={styles.sub}>{profileSubline(profile)}</div>
          </span>
        </label>
      ))}
      {error && <div className={styles.error}>{error}</div>}
    </Dialog>
  );
}
