import { useState } from 'react';
import { countLines } from './composerRules';
import styles from './timeline.module.css';

// The collapsed face needs only the first lines; a long paste is never laid out whole until asked.
function firstLines(text: string, count: number): string {
  let at = -1;
  for (let i = 0; i < count; i += 1) {
    at = text.indexOf('\n', at + 1);
    if (at < 0) return text.slice(0, 4000);
  }
  return text.slice(0, Math.min(at, 4000));
}

/** `open` shows the whole text whatever the toggle says (while a find match lies inside). */
export function LongTextBlock({ text, open = false }: { text: string; open?: boolean }) {
  const [toggled, setExpanded] = useState(false);
  const expanded = toggled || open;
  return (
    <div className={styles.longBlock}>
      <div className={styles.longHead}>긴 텍스트 · {countLines(text).toLocaleString('ko-KR')}줄</div>
      <pre className={`${styles.longBody} ${expanded ? styles.expanded : styles.clamped}`} data-message-text>
        {expanded ? text : firstLines(text, 3)}
      </pre>
      <button type="button" className={styles.longToggle} onClick={() => setExpanded(!expanded)}>
        {expanded ? '접기' : '펼치기'}
      </button>
    </div>
  );
}
