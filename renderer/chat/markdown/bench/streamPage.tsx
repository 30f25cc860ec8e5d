// The page of the browser benchmark: a streamed answer rendered by the real
// view, one update at a time, each committed synchronously and timed.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { paletteCss } from '../../../core/theme/palette';
import { MarkdownView } from '../MarkdownView';
import { hostileInputs, streamedAnswer } from './answer';

declare global {
  interface Window {
    runStream(size: number, step: number): number[];
    runHostile(): [string, number, string][];
  }
}

const style = document.createElement('style');
style.textContent = `${paletteCss()} body { margin: 0; padding: 16px; width: 720px; font-family: sans-serif; }`;
document.head.appendChild(style);
const root = createRoot(document.getElementById('root')!);

window.runStream = (size, step) => {
  const text = streamedAnswer(size);
  const times: number[] = [];
  for (let at = step; at < text.length + step; at += step) {
    const prefix = text.slice(0, Math.min(at, text.length));
    const t0 = performance.now();
    flushSync(() => root.render(<MarkdownView text={prefix} streaming />));
    times.push(performance.now() - t0);
  }
  return times;
};

// Each hostile input drawn into a fresh root, layout included.
window.runHostile = () =>
  hostileInputs().map(([name, text]) => {
    const host = document.createElement('div');
    document.body.appendChild(host);
    const hostRoot = createRoot(host);
    const t0 = performance.now();
    let failure = '';
    try {
      flushSync(() => hostRoot.render(<MarkdownView text={text} />));
      void host.offsetHeight;
    } catch (error) {
      failure = error instanceof RangeError ? 'STACK OVERFLOW' : String(error);
    }
    const took = performance.now() - t0;
    hostRoot.unmount();
    host.remove();
    return [name, took, failure];
  });
