import { useState } from 'react';
import { kit } from '../kit';
import { directBody, directProblem, type DirectDraft } from './dataSourceRules';
import styles from './DataSources.module.css';

const EMPTY: DirectDraft = {
  transport: 'http',
  name: '',
  domain: '',
  url: '',
  oauth: false,
  clientId: '',
  command: '',
  args: '',
  token: '',
  tokenEnvKey: '',
};

export function DirectForm({
  waiting,
  onProblem,
  onSubmit,
  onOAuth,
  onClose,
}: {
  waiting: boolean;
  onProblem: (text: string) => void;
  onSubmit: (body: Record<string, unknown>) => Promise<boolean>;
  onOAuth: (draft: DirectDraft) => Promise<void>;
  onClose: () => void;
}) {
  const [draft, setDraft] = useState<DirectDraft>(EMPTY);
  const [busy, setBusy] = useState(false);
  const set = <K extends keyof DirectDraft>(k: K, v: DirectDraft[K]) => setDraft((d) => ({ ...d, [k]: v }));
  const oauth = draft.transport === 'http' && draft.oauth;

  const submit = async () => {
    if (busy || waiting) return;
    const problem = directProblem(draft);
    if (problem) {
      onProblem(problem);
      return;
    }
    setBusy(true);
    try {
      if (oauth) await onOAuth(draft);
      else if (await onSubmit(directBody(draft))) setDraft(EMPTY);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className={styles.form}>
      <div className={kit.tiles}>
        <button
          type="button"
          className={draft.transport === 'http' ? kit.tileOn : kit.tile}
          onClick={() => set('transport', 'http')}
        >
          원격 (HTTP)
        </button>
        <button
          type="button"
          className={draft.transport === 'stdio' ? kit.tileOn : kit.tile}
          onClick={() => set('transport', 'stdio')}
        >
          로컬 실행 (stdio)
        </button>
      </div>
      <div className={styles.inline}>
        <label className={styles.field}>
          이름
          <input
            className={kit.input}
            placeholder="예: dart"
            value={draft.name}
            onChange={(e) => set('name', e.target.value)}
          />
        </label>
        <label className={styles.field}>
          분야 (선택)
          <input
            className={kit.input}
            placeholder="예: 금융·기업"
            value={draft.domain}
            onChange={(e) => set('domain', e.target.value)}
          />
        </label>
      </div>
      {draft.transport === 'http' ? (
        <>
          <label className={styles.field}>
            서버 주소 (URL)
            <input
              className={kit.input}
              placeholder="https://mcp.example.com/mcp"
              value={draft.url}
              onChange={(e) => set('url', e.target.value)}
            />
          </label>
          <div className={styles.field}>
            인증 방식
            <div className={kit.tiles}>
              <button
                type="button"
                className={!draft.oauth ? kit.tileOn : kit.tile}
                onClick={() => set('oauth', false)}
              >
                토큰 직접 입력
              </button>
              <button type="button" className={draft.oauth ? kit.tileOn : kit.tile} onClick={() => set('oauth', true)}>
                OAuth 로그인
              </button>
            </div>
          </div>
          {draft.oauth && (
            <label className={styles.field}>
              client_id (선택)
              <input
                className={kit.input}
                placeholder="자동 등록이 안 되는 서버만 입력"
                value={draft.clientId}
                onChange={(e) => set('clientId', e.target.value)}
              />
              <span className={kit.muted}>
                대부분 비워두면 돼요. 서버가 자동 클라이언트 등록을 지원하면 알아서 연결돼요.
              </span>
            </label>
          )}
        </>
      ) : (
        <div className={styles.inline}>
          <label className={styles.field}>
            실행 명령
            <input
              className={kit.input}
              placeholder="npx"
              value={draft.command}
              onChange={(e) => set('command', e.target.value)}
            />
          </label>
          <label className={styles.field}>
            인자 (공백 구분)
            <input
              className={kit.input}
              placeholder="-y korean-dart-mcp"
              value={draft.args}
              onChange={(e) => set('args', e.target.value)}
            />
          </label>
        </div>
      )}
      {!oauth && (
        <div className={styles.inline}>
          <label className={styles.field}>
            인증 토큰 (선택)
            <input
              className={kit.input}
              type="password"
              placeholder="API 키 / 토큰"
              autoComplete="off"
              value={draft.token}
              onChange={(e) => set('token', e.target.value)}
            />
          </label>
          {draft.transport === 'stdio' && (
            <label className={styles.field}>
              토큰 env 이름
              <input
                className={kit.input}
                placeholder="예: DART_API_KEY"
                value={draft.tokenEnvKey}
                onChange={(e) => set('tokenEnvKey', e.target.value)}
              />
            </label>
          )}
        </div>
      )}
      <p className={kit.muted}>
        {oauth
          ? '새 창에서 해당 서비스에 로그인·동의하면 연결돼요. 발급된 토큰은 암호화되어 저장되고 화면에 표시되지 않으며, 만료 시 자동 갱신돼요.'
          : '토큰은 암호화되어 저장되며 저장 후에는 화면에 표시되지 않아요. 연결은 바네 다음 실행부터 적용돼요.'}
      </p>
      <div className={kit.actions}>
        <button type="button" className={kit.button} onClick={onClose}>
          닫기
        </button>
        <button type="button" className={kit.primary} disabled={busy || waiting} onClick={() => void submit()}>
          {oauth ? (waiting ? '로그인 대기 중...' : '브라우저로 로그인 연결') : busy ? '연결 중...' : '연결'}
        </button>
      </div>
    </div>
  );
}
