import type { ReactNode } from 'react';
import { textOf } from './record';
import styles from './viewSpec.module.css';

export const EMPTY_TEXT = '아직 내용이 없어요.';

export function Spinner() {
  return <div className={styles.spinner} role="status" aria-label="불러오는 중" />;
}

/** The bordered card of a block, with its title and the stale-data note. */
export function BlockFrame({
  title,
  stale,
  children,
}: {
  title?: unknown;
  stale?: string | null;
  children: ReactNode;
}) {
  const heading = textOf(title);
  return (
    <section className={styles.card} data-block-card>
      {heading && <h4 className={styles.blockTitle}>{heading}</h4>}
      {stale && <p className={styles.stale}>{stale}</p>}
      {children}
    </section>
  );
}

export function EmptyState({ text }: { text?: unknown }) {
  return <p className={styles.muted}>{textOf(text) || EMPTY_TEXT}</p>;
}
