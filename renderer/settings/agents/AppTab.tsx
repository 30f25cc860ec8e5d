import { useEffect, useRef, useState } from 'react';
import { hostShell, isDesktopHost, openExternal } from '../../core/bridge';
import { useLatestGuard } from '../../core/lib';
import { notificationsEnabled, setNotificationsEnabled } from '../../core/notifications';
import { useAuthStore } from '../../core/session/useAuthStore';
import { INTERFACE_VERSION } from '../../core/config/appInfo';
import { company } from '../../core/config/company';
import { kit } from '../kit';
import styles from './Agents.module.css';

function NotificationsCard() {
  const user = useAuthStore((s) => s.user);
  const userId = user?.id ? String(user.id) : null;
  // The user's choice in this screen; the stored one for any other user.
  const [choice, setChoice] = useState<{ userId: string; on: boolean } | null>(null);
  const on = choice && choice.userId === userId ? choice.on : notificationsEnabled(userId);
  const desktop = isDesktopHost();

  const toggle = () => {
    if (!userId) return;
    setNotificationsEnabled(userId, !on);
    setChoice({ userId, on: !on });
  };

  return (
    <section className={kit.card} aria-label="알림">
      <h3 className={kit.cardTitle}>알림</h3>
      <div className={kit.row}>
        <div className={kit.grow}>
          <div id="desktop-notifications-label">데스크톱 알림</div>
          <div className={kit.muted}>
            {desktop
              ? '창을 보고 있지 않을 때 승인 요청, 바네의 작업 결과, 사람 대화방의 새 메시지를 알려 드려요.'
              : '데스크톱 앱에서 쓸 수 있어요.'}
          </div>
        </div>
        <button
          type="button"
          role="switch"
          className={styles.switch}
          aria-checked={desktop && on}
          aria-labelledby="desktop-notifications-label"
          disabled={!desktop || !userId}
          onClick={toggle}
          data-notifications-switch
        >
          <span className={styles.switchKnob} aria-hidden />
        </button>
      </div>
    </section>
  );
}

export function AppTab() {
  return (
    <>
      <AppInfoCard />
      <NotificationsCard />
    </>
  );
}

function AppInfoCard() {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  // The host's own version beside the interface's: a problem report names both.
  const [hostVersion, setHostVersion] = useState<string | null>(null);
  const versionGuard = useLatestGuard();
  useEffect(() => {
    if (!hostShell.available()) return undefined;
    const ticket = versionGuard.next();
    hostShell
      .appVersion()
      .then((version) => ticket.isCurrent() && setHostVersion(version))
      .catch(() => ticket.isCurrent() && setHostVersion(''));
    return () => versionGuard.cancel();
  }, [versionGuard]);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(company.email);
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), 1500);
    } catch {
      // a refused copy shows nothing
    }
  };

  return (
    <section className={kit.card} aria-label="앱 정보">
      <h3 className={kit.cardTitle}>앱 정보</h3>
      <div className={kit.row}>
        <span className={kit.grow}>앱 버전</span>
        <span>
          {company.serviceName} Desktop {INTERFACE_VERSION}
        </span>
      </div>
      <div className={kit.row} data-host-version>
        <span className={kit.grow}>실행 중인 데스크톱 앱</span>
        <span>
          {!hostShell.available()
            ? '브라우저에서 실행 중'
            : hostVersion === null
              ? '확인하는 중…'
              : hostVersion
                ? hostVersion
                : '버전을 읽지 못했어요'}
        </span>
      </div>
      <div className={kit.row}>
        <span className={kit.grow}>고객센터</span>
        <button type="button" className={styles.link} onClick={() => void copy()}>
          {company.email}
        </button>
        {copied && <span className={kit.muted}>복사됨</span>}
      </div>
      <div className={kit.row}>
        <button
          type="button"
          className={styles.link}
          title={company.termsUrl}
          onClick={() => void openExternal(company.termsUrl)}
        >
          이용약관
        </button>
        <button
          type="button"
          className={styles.link}
          title={company.privacyUrl}
          onClick={() => void openExternal(company.privacyUrl)}
        >
          개인정보처리방침
        </button>
      </div>
    </section>
  );
}
