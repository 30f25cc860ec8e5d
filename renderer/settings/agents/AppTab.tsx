import { useEffect, useRef, useState } from 'react';
import { hostShell, openExternal } from '../../core/bridge';
import { INTERFACE_VERSION } from '../../core/config/appInfo';
import { company } from '../../core/config/company';
import { kit } from '../kit';
import styles from './Agents.module.css';

export function AppTab() {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  // The host's own version beside the interface's: a problem report names both.
  const [hostVersion, setHostVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!hostShell.available()) return undefined;
    let live = true;
    hostShell
      .appVersion()
      .then((version) => live && setHostVersion(version))
      .catch(() => live && setHostVersion(''));
    return () => {
      live = false;
    };
  }, []);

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
