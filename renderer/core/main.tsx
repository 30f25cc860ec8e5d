import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import css from './styles.css?inline';
import { App } from './app/App';
import { installGlobalErrorReporting } from './errors/clientErrors';
import { RootErrorBoundary } from './errors/RootErrorBoundary';
import { paletteCss } from './theme/palette';

// Reporting comes first so that failures during start are reported too.
installGlobalErrorReporting();

const style = document.createElement('style');
style.textContent = paletteCss() + css;
document.head.appendChild(style);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RootErrorBoundary>
      <App />
    </RootErrorBoundary>
  </StrictMode>,
);
