import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../core/styles.css';
import { App } from './App';
import { installGlobalErrorReporting } from '../core/errors/clientErrors';
import { RootErrorBoundary } from '../core/errors/RootErrorBoundary';
import { retryPendingErasures } from '../core/secureStore';

// Reporting comes first so that failures during start are reported too.
installGlobalErrorReporting();
// Keys an earlier run could not erase (a deleted account, a room that went).
void retryPendingErasures();

// The web font comes from a public CDN. Added from script so it never blocks the
// first paint: offline, the system fonts of the body's stack are used.
const PRETENDARD_CSS = 'https://cdn.jsdelivr.net/gh/orioncactus/pretendard@v1.3.9/dist/web/static/pretendard.min.css';
const font = document.createElement('link');
font.rel = 'stylesheet';
font.href = PRETENDARD_CSS;
document.head.appendChild(font);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RootErrorBoundary>
      <App />
    </RootErrorBoundary>
  </StrictMode>,
);
