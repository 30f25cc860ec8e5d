import { useState, type FormEvent } from 'react';
import { Eye, EyeOff, LoaderCircle } from 'lucide-react';
import { userFacingError } from '../lib';
import { LoginEmblem } from '../glyph/LoginEmblem';
import { useAuthStore } from '../session/useAuthStore';
import { readBootLogin } from './bootLogin';

export const LOGIN_FAILED = '로그인에 실패했습니다.';

export function LoginScreen() {
  const login = useAuthStore((s) => s.login);
  // Read while the document's own login screen is still there: it goes when this one is first committed.
  const [boot] = useState(() => readBootLogin());
  const [email, setEmail] = useState(boot?.email ?? '');
  const [password, setPassword] = useState(boot?.password ?? '');
  const focus = boot?.focus ?? 'email';
  const [showPassword, setShowPassword] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || !email || !password) return;
    setError('');
    setBusy(true);
    try {
      await login(email, password);
    } catch (failure) {
      setError(userFacingError(failure, LOGIN_FAILED));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="login">
      <div className="login__column">
        <div className="login__brand">
          <div className="login__emblem">
            <LoginEmblem />
          </div>
          <h1 className="login__title">Orvane</h1>
          <p className="login__tagline">AI가 함께하는 메신저</p>
        </div>

        <form className="login__form" onSubmit={submit} noValidate>
          {error && (
            <div className="login__error" role="alert">
              {error}
            </div>
          )}
          <label className="login__label" htmlFor="login-email">
            이메일
          </label>
          <input
            id="login-email"
            className="login__input"
            type="email"
            autoComplete="username"
            placeholder="name@company.com"
            required
            autoFocus={focus === 'email'}
            disabled={busy}
            value={email}
            onChange={(e) => setEmail(e.target.value)}
          />
          <label className="login__label" htmlFor="login-password">
            비밀번호
          </label>
          <div className="login__password">
            <input
              id="login-password"
              className="login__input"
              type={showPassword ? 'text' : 'password'}
              autoComplete="current-password"
              placeholder="••••••••"
              required
              autoFocus={focus === 'password'}
              disabled={busy}
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
            <button
              type="button"
              className="login__eye"
              aria-label={showPassword ? '비밀번호 숨기기' : '비밀번호 보기'}
              aria-pressed={showPassword}
              onClick={() => setShowPassword((v) => !v)}
            >
              {showPassword ? <EyeOff size={17} aria-hidden /> : <Eye size={17} aria-hidden />}
            </button>
          </div>
          <button type="submit" className="login__submit" disabled={busy || !email || !password}>
            {busy ? (
              <>
                <LoaderCircle size={16} className="spin" aria-hidden />
                로그인 중...
              </>
            ) : (
              '로그인'
            )}
          </button>
        </form>

        <div className="login__links">
          <button type="button" className="login__link">
            비밀번호 찾기
          </button>
          <span className="login__separator" aria-hidden>
            |
          </span>
          <button type="button" className="login__link">
            회원가입
          </button>
        </div>
      </div>
    </div>
  );
}
