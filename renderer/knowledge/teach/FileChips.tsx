import { X } from 'lucide-react';
import styles from './styles';

export function FileChips({ files, onRemove }: { files: readonly File[]; onRemove: (index: number) => void }) {
  if (files.length === 0) return null;
  return (
    <div className={styles.chips}>
      {files.map((file, i) => (
        <span key={`${file.name}-${i}`} className={styles.chip}>
          {file.name}{' '}
          <button type="button" className={styles.ghost} aria-label={`${file.name} 빼기`} onClick={() => onRemove(i)}>
            <X size={12} />
          </button>
        </span>
      ))}
    </div>
  );
}
