import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { App } from './app/App';
import { installGlobalErrorReporting } from './errors/clientErrors';
import { RootErrorBoundary } from './errors/RootErrorBoundary';

// Reporting comes first so that failures during start are reported too.
installGlobalErrorReporting();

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
