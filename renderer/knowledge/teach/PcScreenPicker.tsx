import { Camera, Loader2, RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import type { CapturedImage, PcBridge, WindowSummary } from '../../core/bridge';
import { errorText, useLatestGuard } from '../../core/lib';
import { ScreenPermissionNotice, useScreenPermission } from './ScreenPermission';
import styles from './styles';

const WHOLE_SCREEN = 'screen';

/** Chooses a window (or the whole screen) and captures it through the host. */
export function PcScreenPicker(props: { bridge: PcBridge; onShot: (shot: CapturedImage) => void; disabled: boolean }) {
  const { bridge, onShot, disabled } = props;
  const permission = useScreenPermission(bridge);
  const [windows, setWindows] = useState<WindowSummary[] | null>(null);
  const [selected, setSelected] = useState<string>(WHOLE_SCREEN);
  const [error, setError] = useState('');
  const [capturing, setCapturing] = useState(false);
  const windowsGuard = useLatestGuard();
  const captureGuard = useLatestGuard();

  // Only the newest window list is shown.
  const refresh = useCallback(() => {
    const ticket = windowsGuard.next();
    return bridge.listWindows().then(
      (list) => {
        if (!ticket.isCurrent()) return;
        setError('');
        setWindows(list);
        setSelected((current) => (list.some((w) => String(w.id) === current) ? current : WHOLE_SCREEN));
      },
      (failure: unknown) => {
        if (!ticket.isCurrent()) return;
        setWindows([]);
        setError(errorText(failure));
      },
    );
  }, [bridge, windowsGuard]);

  useEffect(() => {
    if (permission.state === 'ok') void refresh();
  }, [permission.state, refresh]);

  const capture = async () => {
    const ticket = captureGuard.next();
    setCapturing(true);
    setError('');
    try {
      const shot = await bridge.capture(selected === WHOLE_SCREEN ? null : Number(selected));
      if (ticket.isCurrent()) onShot(shot);
    } catch (failure) {
      if (ticket.isCurrent()) setError(errorText(failure) || '찍지 못했어요.');
    } finally {
      if (ticket.isCurrent()) setCapturing(false);
    }
  };

  if (permission.state === 'checking')
    return (
      <div className={styles.center}>
        <Loader2 className={styles.spin} size={20} aria-label="확인하는 중" />
      </div>
    );
  if (permission.state === 'missing')
    return <ScreenPermissionNotice bridge={bridge} onRecheck={() => void permission.check()} />;

  return (
    <div className={styles.card}>
      <div className={styles.sectionHead}>
        <strong>어느 화면을 찍을까요?</strong>
        <button
          type="button"
          className={styles.ghost}
          aria-label="창 목록 새로 고침"
          onClick={() => {
            setWindows(null);
            setError('');
            void refresh();
          }}
        >
          <RefreshCw size={14} aria-hidden /> 새로 고침
        </button>
      </div>
      <div className={styles.windowList} role="radiogroup" aria-label="찍을 화면">
        <label className={styles.windowOption}>
          <input
            type="radio"
            name="pc-window"
            checked={selected === WHOLE_SCREEN}
            onChange={() => setSelected(WHOLE_SCREEN)}
          />
          <span>
            <strong>전체 화면</strong> <span className={styles.small}>모니터 전체</span>
          </span>
        </label>
        {windows === null ? (
          <div className={styles.center}>
            <Loader2 className={styles.spin} size={16} aria-label="창 목록을 불러오는 중" />
          </div>
        ) : (
          windows.map((w) => (
            <label key={w.id} className={styles.windowOption}>
              <input
                type="radio"
                name="pc-window"
                checked={selected === String(w.id)}
                onChange={() => setSelected(String(w.id))}
              />
              <span>
                <strong>{w.app}</strong>
                {w.title && ` · ${w.title}`}
              </span>
            </label>
          ))
        )}
      </div>
      {error && <p className={styles.crit}>{error}</p>}
      <div className={styles.sectionHead}>
        <button
          type="button"
          className={styles.primary}
          disabled={disabled || capturing}
          onClick={() => void capture()}
        >
          {capturing ? <Loader2 size={14} className={styles.spin} aria-hidden /> : <Camera size={14} aria-hidden />}{' '}
          지금 찍기
        </button>
        <span className={styles.small}>단계마다 그 창을 찍어 주세요. 창이 뒤에 있어도 찍혀요.</span>
      </div>
    </div>
  );
}
