import styles from './find.module.css';

/** Where boxes over the current match are drawn when the web view has no highlight API. */
export function FindLayer({ ref }: { ref: React.Ref<HTMLDivElement> }) {
  return <div ref={ref} className={styles.findLayer} aria-hidden data-find-layer />;
}
