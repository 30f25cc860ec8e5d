import { memo } from 'react';
import { KnowledgeIcon } from './StepRow';
import type { KnowledgeRef } from './streamRules';
import styles from './activity.module.css';

export interface KnowledgeUsedProps {
  items: readonly KnowledgeRef[];
  /** Opens the knowledge card; without it the chips are plain labels. */
  onOpen?: (cardId: string) => void;
}

function KnowledgeUsedView({ items, onOpen }: KnowledgeUsedProps) {
  if (items.length === 0) return null;
  return (
    <div className={styles.knowledge} data-knowledge-used>
      <span>
        <KnowledgeIcon size={13} aria-hidden /> 참고한 지식
      </span>
      {items.map((item) => (
        <button
          key={item.id}
          type="button"
          className={`${styles.chip} ${item.origin === 'owner' ? styles.chipOwner : ''}`}
          title={item.title}
          disabled={!onOpen}
          onClick={() => onOpen?.(item.id)}
        >
          {item.title}
        </button>
      ))}
    </div>
  );
}

export const KnowledgeUsed = memo(KnowledgeUsedView);
