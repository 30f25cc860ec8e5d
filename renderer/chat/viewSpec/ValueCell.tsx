import { ExternalLink } from 'lucide-react';
import { formatValue } from './formatValue';
import { finiteNumber, isMissing, isRecord, textOf } from './record';
import { useRenderer } from './rendererContext';
import { isSafeUrl } from '../../core/lib';
import { asTone, TONE_CHIP } from './tones';
import styles from './viewSpec.module.css';

export function Chip({ label, tone }: { label: string; tone?: unknown }) {
  const look = TONE_CHIP[asTone(tone)];
  return (
    <span className={styles.chip} style={look}>
      {label}
    </span>
  );
}

export function clampPercent(value: unknown): number {
  const n = finiteNumber(value) ?? 0;
  return Math.min(100, Math.max(0, n));
}

/** One table cell or card/detail field, drawn by its type. */
export function ValueCell({ value, type }: { value: unknown; type?: unknown }) {
  const { runAction } = useRenderer();
  if (type === 'badge') {
    const label = isRecord(value) ? value.label : value;
    if (isMissing(label)) return <>—</>;
    return <Chip label={formatValue(label)} tone={isRecord(value) ? value.tone : undefined} />;
  }
  if (type === 'link') {
    const url = isRecord(value) ? value.url : value;
    const label = textOf(isRecord(value) ? value.label : undefined) || textOf(url);
    if (!isSafeUrl(url)) return <>{formatValue(isRecord(value) ? (value.label ?? url) : value)}</>;
    return (
      <button
        type="button"
        className={styles.linkButton}
        onClick={(event) => {
          event.stopPropagation();
          runAction({ kind: 'open', url });
        }}
      >
        {label}
        <ExternalLink size={12} aria-hidden />
      </button>
    );
  }
  if (type === 'progress') {
    const n = Math.round(clampPercent(value));
    return (
      <span className={styles.progress}>
        <span className={styles.progressBar}>
          <span className={styles.progressFill} style={{ width: `${n}%` }} />
        </span>
        {n}%
      </span>
    );
  }
  return <>{formatValue(value, type)}</>;
}
