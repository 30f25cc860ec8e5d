import { Camera, Check, Pencil, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { userFacingError } from '../../core/lib';
import { useAuthStore } from '../../core/session/useAuthStore';
import { isSubmitEnter, kit } from '../kit';
import { passwordCheck } from './agentRules';
import { accountApi, profileApi, type Profile } from './agentsApi';
import styles from './Agents.module.css';
import { showToast } from '../../core/ui';

export function ProfileTab({ deletionCard }: { deletionCard?: ReactNode }) {
  const signedIn = useAuthStore((s) => s.user);
  const [profile, setProfile] = useState<Profile>({
    name: typeof signedIn?.name === 'string' ? signedIn.name : '',
    email: typeof signedIn?.email === 'string' ? signedIn.email : '',
    avatar: typeof signedIn?.avatar === 'string' ? signedIn.avatar : '',
  });
  const [uploading, setUploading] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  const reload = useCallback(() => {
    profileApi
      .me()
      .then(setProfile)
      .catch((error: unknown) => console.warn('[ProfileTab] 프로필을 불러오지 못했어요:', error));
  }, []);
  useEffect(reload, [reload]);

  const upload = async (file: File) => {
    setUploading(true);
    try {
      await profileApi.setPicture(file);
      reload();
    } catch (error) {
      showToast(userFacingError(error, '사진 업로드에 실패했습니다.'));
    } finally {
      setUploading(false);
    }
  };

  return (
    <div>
      <h3 className={kit.cardTitle}>프로필</h3>
      <section className={kit.card}>
        <div className={styles.buttons}>
          {profile.avatar ? (
            <img className={styles.avatar} src={profile.avatar} alt="" />
          ) : (
            <span className={styles.avatar} aria-hidden>
              {(profile.name || '?').charAt(0).toUpperCase()}
            </span>
          )}
          <button
            type="button"
            className={styles.iconButton}
            aria-label="프로필 사진 변경"
            disabled={uploading}
            onClick={() => picker.current?.click()}
          >
            <Camera size={16} aria-hidden />
          </button>
          <input
            ref={picker}
            type="file"
            accept="image/*"
            hidden
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) void upload(file);
            }}
          />
          <div className={kit.grow}>
            <NameField name={profile.name} onSaved={reload} />
            <div className={kit.muted}>{profile.email}</div>
          </div>
        </div>
      </section>
      <PasswordCard />
      {deletionCard}
    </div>
  );
}

function NameField({ name, onSaved }: { name: string; onSaved: () => void }) {
  const [draft, setDraft] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    const trimmed = (draft ?? '').trim();
    if (!trimmed || saving) return;
    setSaving(true);
    try {
      await profileApi.setName(trimmed);
      onSaved();
      setDraft(null);
    } catch (error) {
      showToast(userFacingError(error, '이름 저장에 실패했습니다.'));
    } finally {
      setSaving(false);
    }
  };
  if (draft === null) {
    return (
      <div className={styles.nameLine}>
        <strong>{name || '이름 없음'}</strong>
        <button type="button" className={styles.iconButton} aria-label="이름 수정" onClick={() => setDraft(name)}>
          <Pencil size={14} aria-hidden />
        </button>
      </div>
    );
  }
  return (
    <div className={styles.nameLine}>
      <input
        className={kit.input}
        value={draft}
        autoFocus
        onChange={(e) => setDraft(e.target.value)}
        onKeyDown={(e) => {
          if (isSubmitEnter(e)) void save();
          else if (e.key === 'Escape') setDraft(null);
        }}
      />
      <button
        type="button"
        className={styles.iconButton}
        aria-label="저장"
        disabled={!draft.trim() || saving}
        onClick={() => void save()}
      >
        <Check size={14} aria-hidden />
      </button>
      <button type="button" className={styles.iconButton} aria-label="취소" onClick={() => setDraft(null)}>
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}

function PasswordCard() {
  const [open, setOpen] = useState(false);
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<{ ok: boolean; text: string } | null>(null);
  const { mismatch, canSave } = passwordCheck(current, next, confirmation);

  const clear = () => {
    setCurrent('');
    setNext('');
    setConfirmation('');
  };
  const save = async () => {
    if (!canSave || saving) return;
    setSaving(true);
    try {
      // Sent exactly as typed: a password may start or end with a space.
      await accountApi.changePassword(current, next);
      clear();
      setOpen(false);
      setMessage({ ok: true, text: '비밀번호를 바꿨어요. 다음 로그인부터 새 비밀번호를 쓰세요.' });
    } catch (error) {
      setMessage({ ok: false, text: userFacingError(error, '비밀번호 변경에 실패했어요.') });
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className={kit.card} aria-label="비밀번호">
      <div className={kit.cardHead}>
        <h3 className={kit.cardTitle}>비밀번호</h3>
        <span className={kit.grow} />
        {!open && (
          <button
            type="button"
            className={kit.button}
            onClick={() => {
              setMessage(null);
              setOpen(true);
            }}
          >
            비밀번호 변경
          </button>
        )}
      </div>
      {open && (
        <div>
          <input
            className={kit.input}
            type="password"
            autoComplete="current-password"
            placeholder="현재 비밀번호"
            aria-label="현재 비밀번호"
            value={current}
            onChange={(e) => setCurrent(e.target.value)}
          />
          <input
            className={kit.input}
            type="password"
            autoComplete="new-password"
            placeholder="새 비밀번호 (8자 이상)"
            aria-label="새 비밀번호 (8자 이상)"
            value={next}
            onChange={(e) => setNext(e.target.value)}
          />
          <input
            className={kit.input}
            type="password"
            autoComplete="new-password"
            placeholder="새 비밀번호 확인"
            aria-label="새 비밀번호 확인"
            value={confirmation}
            onChange={(e) => setConfirmation(e.target.value)}
            onKeyDown={(e) => {
              if (isSubmitEnter(e)) void save();
            }}
          />
          {mismatch && <p className={kit.muted}>새 비밀번호가 서로 달라요.</p>}
          <div className={styles.buttons}>
            <button type="button" className={kit.primary} disabled={!canSave || saving} onClick={() => void save()}>
              저장
            </button>
            <button
              type="button"
              className={kit.button}
              onClick={() => {
                clear();
                setOpen(false);
              }}
            >
              취소
            </button>
          </div>
        </div>
      )}
      {message && (
        <p className={message.ok ? kit.ok : kit.error} role={message.ok ? 'status' : 'alert'}>
          {message.text}
        </p>
      )}
    </section>
  );
}
