import { ExternalLink } from 'lucide-react';
import { useEffect, useState } from 'react';
import { openExternal } from '../../core/bridge';
import { userFacingError } from '../../core/lib';
import { kit } from '../kit';
import { Dialog } from '../../core/ui';
import { dataSourcesApi } from './dataSourcesApi';
import { stripWhitespace, type Preset } from './dataSourceRules';
import styles from './DataSources.module.css';

export function PresetDialog({
  vaneId,
  preset,
  onClose,
  onConnected,
}: {
  vaneId: string;
  preset: Preset;
  onClose: () => void;
  onConnected: () => void;
}) {
  const [key, setKey] = useState('');
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState<{ message: string } | null>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const connect = async () => {
    if (working) return;
    setWorking(true);
    setError(null);
    let message = '';
    try {
      if (preset.keyRequired) {
        const test = await dataSourcesApi.test(vaneId, preset.id, key);
        if (!test.ok) {
          setError(test.message || '연결에 실패했어요. 키를 다시 확인해 주세요.');
          return;
        }
        message = test.message || '연결을 확인했어요.';
      }
      await dataSourcesApi.connectPreset(vaneId, preset.id, preset.keyRequired ? key : '');
      setKey('');
      setDone({ message });
      onConnected();
    } catch (e) {
      setError(userFacingError(e, '연결에 실패했어요.'));
    } finally {
      setWorking(false);
    }
  };

  const title = `${preset.name}${preset.domain ? ` · ${preset.domain}` : ''}`;
  if (done) {
    return (
      <Dialog title={title} onClose={onClose}>
        <p>
          <strong>연결됐어요</strong>
        </p>
        {done.message && <p className={kit.muted}>{done.message}</p>}
        {preset.examples.length > 0 && (
          <div>
            <p>이제 이렇게 물어볼 수 있어요</p>
            <ul>
              {preset.examples.slice(0, 3).map((e) => (
                <li key={e}>“{e}”</li>
              ))}
            </ul>
          </div>
        )}
        <div className={kit.actions}>
          <button type="button" className={kit.primary} onClick={onClose}>
            완료
          </button>
        </div>
      </Dialog>
    );
  }

  return (
    <Dialog title={title} dismissOnBackdrop={!working} onClose={onClose}>
      {preset.keyRequired ? (
        <ol className={styles.steps}>
          <li>
            <strong>키 발급</strong>
            <div className={styles.inline}>
              {preset.keyIssueUrl && (
                <button type="button" className={kit.button} onClick={() => void openExternal(preset.keyIssueUrl)}>
                  <ExternalLink size={12} aria-hidden /> 발급 페이지 열기
                </button>
              )}
              {preset.keyFree && <span className={kit.muted}>무료 · 약 1분</span>}
            </div>
            {preset.notice && <p className={styles.warnBox}>{preset.notice}</p>}
            {preset.keyIssueHint && <p className={kit.muted}>{preset.keyIssueHint}</p>}
            {preset.keyLabel && (
              <p className={kit.muted}>
                복사할 값: <strong>{preset.keyLabel}</strong>
              </p>
            )}
          </li>
          <li>
            <strong>붙여넣기</strong>
            <input
              className={kit.input}
              type="password"
              aria-label={`${preset.keyLabel || '인증키'} 붙여넣기`}
              placeholder={`${preset.keyLabel || '인증키'} 붙여넣기`}
              autoComplete="off"
              autoCorrect="off"
              autoCapitalize="off"
              spellCheck={false}
              value={key}
              onChange={(e) => setKey(stripWhitespace(e.target.value))}
            />
            <p className={kit.muted}> 앞뒤 공백은 자동으로 정리돼요. 키는 암호화되어 저장돼요.</p>
          </li>
          <li>
            <strong>연결 테스트</strong>
            <div>
              <button type="button" className={kit.primary} disabled={!key || working} onClick={() => void connect()}>
                {working ? '확인 중...' : '연결 테스트'}
              </button>
            </div>
          </li>
        </ol>
      ) : (
        <div>
          <strong>연결</strong>
          <p className={kit.muted}>이 데이터 소스는 키 없이 바로 연결돼요.</p>
          <button type="button" className={kit.primary} disabled={working} onClick={() => void connect()}>
            연결
          </button>
        </div>
      )}
      {error && (
        <p className={kit.error} role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}
