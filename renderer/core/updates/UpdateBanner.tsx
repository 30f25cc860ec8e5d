import { useState } from 'react';
import { RefreshCw } from 'lucide-react';
import { isWindows } from '../bridge/shell';
import { relaunchToUpdate } from './autoUpdater';

export function updateBannerText(version: string, windows: boolean): string {
  const after = windows ? '설치 관리자가 잠깐 열린 뒤 앱이 다시 시작됩니다.' : '다시 시작하면 적용됩니다.';
  return `새 버전 ${version}이(가) 준비됐어요. ${after}`;
}

export function UpdateBanner({ version }: { version: string }) {
  const [restarting, setRestarting] = useState(false);
  const restart = () => {
    setRestarting(true);
    relaunchToUpdate()
      .catch((error: unknown) => console.warn('[updater] 다시 시작하지 못했어요:', error))
      .finally(() => setRestarting(false));
  };
  return (
    <div className="update-banner" role="status">
      <span className="update-banner__text">{updateBannerText(version, isWindows())}</span>
      <button type="button" className="update-banner__button" onClick={restart} disabled={restarting}>
        <RefreshCw size={13} strokeWidth={2} aria-hidden className={restarting ? 'spin' : undefined} />
        지금 다시 시작
      </button>
    </div>
  );
}
