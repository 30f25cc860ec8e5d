import { useState } from 'react';
import { openExternal } from '../../core/bridge';
import { company } from '../../core/config/company';
import { userFacingError } from '../../core/lib';
import { ACCOUNT_SECRETS_NOT_ERASED, eraseAccountSecrets } from '../../core/secureStore';
import { useAuthStore } from '../../core/session/useAuthStore';
import { storage } from '../../core/storage';
import { Dialog } from '../../core/ui';
import { isSubmitEnter, kit } from '../kit';
import { accountApi } from './vaultApi';
import { DELETE_WORD, deletionConfirmed } from './vaultRules';
import styles from './Vault.module.css';

/**
 * After the service deleted the account: every secret of the user kept on this
 * PC goes (the dialog promises that connected AI accounts go too), whichever
 * room it was kept for. False when that has to wait for the next start.
 */
export async function eraseDeletedAccountSecrets(): Promise<boolean> {
  const userId = storage.userId.get();
  return userId ? eraseAccountSecrets(userId) : true;
}

async function signOutDeletedAccount(): Promise<void> {
  // Nothing of a deleted account stays on this PC: its drafts, recent rooms and settings go with it.
  const userId = storage.userId.get();
  if (userId) {
    storage.drafts(userId).remove();
    storage.recentRooms(userId).remove();
    storage.notificationsOff(userId).remove();
  }
  storage.selectedChatId.remove();
  storage.chatOrder.remove();
  await useAuthStore.getState().logout();
}

export function AccountDeletionCard() {
  const [open, setOpen] = useState(false);
  const guide = `${company.siteUrl}/account/delete`;
  return (
    <section className={styles.dangerZone} aria-label="계정 삭제">
      <h3 className={kit.cardTitle}>계정 삭제</h3>
      <p>
        계정과 프로필, 연결한 AI 계정, 대화와 메시지, 지식창고, 설정이 모두 즉시 삭제되며 되돌릴 수 없습니다. 팀을
        소유하고 있다면 먼저 팀을 이전하거나 해산해야 합니다.
      </p>
      <p>
        자세한 안내:{' '}
        <button type="button" className={styles.link} title={guide} onClick={() => void openExternal(guide)}>
          {company.domain}/account/delete
        </button>
      </p>
      <button type="button" className={kit.danger} onClick={() => setOpen(true)}>
        계정 삭제
      </button>
      {open && <DeleteAccountDialog onClose={() => setOpen(false)} />}
    </section>
  );
}

function DeleteAccountDialog({ onClose }: { onClose: () => void }) {
  const [typed, setTyped] = useState('');
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // The account is gone but its keys on this PC wait for the next start: said before signing out.
  const [keysLeft, setKeysLeft] = useState(false);
  const ready = deletionConfirmed(typed) && !working;

  const remove = async () => {
    if (!ready) return;
    setWorking(true);
    setError(null);
    try {
      await accountApi.deleteAccount();
    } catch (e) {
      setError(userFacingError(e, '계정 삭제에 실패했어요. 잠시 후 다시 시도해주세요.'));
      setWorking(false);
      return;
    }
    if (await eraseDeletedAccountSecrets()) {
      await signOutDeletedAccount();
      return;
    }
    setKeysLeft(true);
  };

  if (keysLeft) {
    return (
      <Dialog title="계정을 삭제했어요" dismissOnBackdrop={false} onClose={() => void signOutDeletedAccount()}>
        <p role="alert">{ACCOUNT_SECRETS_NOT_ERASED}</p>
        <div className={kit.actions}>
          <button type="button" className={kit.primary} onClick={() => void signOutDeletedAccount()}>
            확인
          </button>
        </div>
      </Dialog>
    );
  }

  return (
    <Dialog title="계정을 삭제할까요?" dismissOnBackdrop={!working} onClose={onClose}>
      <p>이 작업은 되돌릴 수 없습니다. 다음이 모두 즉시 삭제됩니다:</p>
      <ul>
        <li>계정과 프로필</li>
        <li>연결한 AI 계정</li>
        <li>대화와 메시지</li>
        <li>지식창고</li>
        <li>설정</li>
      </ul>
      <label className={styles.field}>
        <span>
          계속하려면 <strong>{DELETE_WORD}</strong> 를 입력하세요
        </span>
        <input
          className={kit.input}
          placeholder={DELETE_WORD}
          autoComplete="off"
          disabled={working}
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          onKeyDown={(e) => {
            if (isSubmitEnter(e)) void remove();
          }}
        />
      </label>
      {error && (
        <p className={kit.error} role="alert">
          {error}
        </p>
      )}
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={working} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.danger} disabled={!ready} onClick={() => void remove()}>
          {working ? '삭제 중…' : '계정 삭제'}
        </button>
      </div>
    </Dialog>
  );
}
