import { useEffect, useRef, useState } from 'react';
import { openExternal } from '../../core/bridge';
import { INTERFACE_VERSION } from '../../core/config/appInfo';
import { company } from '../../core/config/company';
import { kit } from '../kit';
import styles from './Agents.module.css';

export function AppTab() {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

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
