import type { DiffLine } from './fold';
import styles from './activity.module.css';

export interface ShownDiffLine {
  t: DiffLine['t'] | '@';
  v: string;
}

// Direction controls and invisible marks: in a diff they could make a changed
// line read as something else, so each is shown by its code point.
const HIDDEN_CONTROL = /[\u061c\u200b-\u200f\u202a-\u202e\u2066-\u2069\ufeff]/g;

/** The line with each hidden control character replaced by a visible mark. */
export function withVisibleControls(text: string): (string | { code: string })[] {
  const out: (string | { code: string })[] = [];
  let at = 0;
  for (const match of text.matchAll(HIDDEN_CONTROL)) {
    if (match.index > at) out.push(text.slice(at, match.index));
    out.push({ code: `U+${match[0].charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}` });
    at = match.index + match[0].length;
  }
  if (at < text.length) out.push(text.slice(at));
  return out;
}

function LineText({ text }: { text: string }) {
  if (text === '') return <span> </span>;
  return (
    <span>
      {withVisibleControls(text).map((part, i) =>
        typeof part === 'string' ? (
          part
        ) : (
          <span key={i} className={styles.diffControl} title="보이지 않는 제어 문자">
            {part.code}
          </span>
        ),
      )}
    </span>
  );
}

const LINE_CLASS: Record<ShownDiffLine['t'], string> = {
  '+': styles.diffAdd,
  '-': styles.diffDel,
  '@': styles.diffHunk,
  ' ': '',
};

export function DiffLines({ lines }: { lines: readonly ShownDiffLine[] }) {
  return (
    <pre className={styles.diff}>
      {lines.map((line, i) => (
        <div key={i} className={`${styles.diffLine} ${LINE_CLASS[line.t]}`}>
          <span className={styles.diffMark}>{line.t}</span>
          <LineText text={line.v} />
        </div>
      ))}
    </pre>
  );
}
