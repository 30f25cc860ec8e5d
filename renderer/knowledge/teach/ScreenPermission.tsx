import { ShieldAlert } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import type { PcBridge } from '../../core/bridge';
import { useLatestGuard } from '../../core/lib';
import styles from './styles';

export type ScreenPermissionState = 'checking' | 'ok' | 'missing';

/** Whether the host may see the screen; a failing bridge call counts as allowed. */
export function useScreenPermission(bridge: PcBridge) {
  const [state, setState] = useState<ScreenPermissionState>('checking');
  // The newest check wins: a recheck is not undone by an earlier, slower answer.
  const guard = useLatestGuard();
  const check = useCallback(async () => {
    const ticket = guard.next();
    try {
      const permissions = await bridge.permissions();
      if (ticket.isCurrent()) setState(permissions.screen ? 'ok' : 'missing');
    } catch {
      if (ticket.isCurrent()) setState('ok');
    }
  }, [bridge, guard]);
  useEffect(() => {
    const ticket = guard.next();
    bridge.permissions().then(
      (permissions) => ticket.isCurrent() && setState(permissions.screen ? 'ok' : 'missing'),
      () => ticket.isCurrent() && setState('ok'),
    );
  }, [bridge, guard]);
  return { state, check };
}

export function ScreenPermissionNotice({ bridge, onRecheck }: { bridge: PcBridge; onRecheck: () => void }) {
  const [asked, setAsked] = useState(false);
  return (
    <div className={styles.notice} role="alert">
      <ShieldAlert size={20} aria-hidden />
      <div>
        <strong>화면을 보려면 권한이 필요해요</strong>
        <p className={styles.muted}>
          시스템 설정 › 개인정보 보호 및 보안 › <strong>화면 기록</strong>에서 Orvane를 켜 주세요. 켠 뒤에는 Orvane를 한
          번 껐다 켜야 해요.
        </p>
        <div className={styles.chips}>
          {asked ? (
            <button
              type="button"
              className={styles.button}
              onClick={() => void bridge.openSettings('screen').catch(() => undefined)}
            >
              설정 열기
            </button>
          ) : (
            <button
              type="button"
              className={styles.primary}
              onClick={() => {
                setAsked(true);
                void bridge
                  .requestScreenPermission()
                  .catch(() => false)
                  .then(onRecheck);
              }}
            >
              권한 허용하기
            </button>
          )}
          <button type="button" className={styles.button} onClick={onRecheck}>
            다시 확인
          </button>
        </div>
      </div>
    </div>
  );
}
