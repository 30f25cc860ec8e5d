import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import css from './styles.css?inline';
import mark from './assets/orvane-mark.png';
import { hostBridge, isDesktopHost } from './hostBridge';

function FirstPage() {
  const [hostVersion, setHostVersion] = useState<string | null>(null);
  useEffect(() => {
    const bridge = hostBridge();
    if (!bridge) return;
    bridge
      .shell<string>('app.version')
      .then(setHostVersion)
      .catch((e: unknown) => console.error('[App]', e));
  }, []);
  return (
    <main className="first-page" data-testid="first-page">
      <img src={mark} alt="" />
      <h1>Orvane</h1>
      <p data-testid="host-state">
        {isDesktopHost()
          ? hostVersion
            ? `데스크톱 앱 ${hostVersion}`
            : '데스크톱 앱 연결 중…'
          : '브라우저에서 실행 중'}
      </p>
    </main>
  );
}

const style = document.createElement('style');
style.textContent = css;
document.head.appendChild(style);

const root = document.getElementById('root');
if (!root) throw new Error('[App] the page has no root element');
createRoot(root).render(
  <StrictMode>
    <FirstPage />
  </StrictMode>,
);
