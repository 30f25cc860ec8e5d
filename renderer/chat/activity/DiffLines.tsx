import type { DiffLine } from './fold';
import styles from './activity.module.css';

export interface ShownDiffLine {
  t: DiffLine['t'] | '@';
  v: string;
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
          <span>{line.v === '' ? ' ' : line.v}</span>
        </div>
      ))}
    </pre>
  );
}
