import { confirmDialog } from '../../core/ui';
import type { KnowledgeCard } from '../records';
import { ReviewButtons } from './CardList';
import type { KnowledgeFolder } from './folderRules';
import { knowledgeApi } from './knowledgeApi';
import type { CardEdit } from './useKnowledgeScope';
import styles from './styles';

export interface CardEditorProps {
  card: KnowledgeCard;
  editable: boolean;
  folders: KnowledgeFolder[];
  editing: CardEdit | null;
  onEdit: (edit: CardEdit | null) => void;
  /** Runs a change of the card; the manager reports a failure with the fallback text. */
  onChange: (run: () => Promise<unknown>, fallback: string) => void;
  onDecide: (decision: 'approve' | 'reject') => void;
}

/** An expanded card: its summary and, when editable, review, folder, promotion, edit and delete. */
export function CardEditor({ card, editable, folders, editing, onEdit, onChange, onDecide }: CardEditorProps) {
  if (editing?.id === card.id) {
    const ready = editing.title.trim() !== '' && editing.summary.trim() !== '';
    return (
      <div>
        <input
          className={styles.field}
          aria-label="제목"
          placeholder="제목"
          value={editing.title}
          onChange={(e) => onEdit({ ...editing, title: e.target.value })}
        />
        <textarea
          className={styles.field}
          rows={5}
          aria-label="내용"
          placeholder="내용"
          value={editing.summary}
          onChange={(e) => onEdit({ ...editing, summary: e.target.value })}
        />
        <div className={styles.footer}>
          <button type="button" className={styles.button} onClick={() => onEdit(null)}>
            취소
          </button>
          <button
            type="button"
            className={styles.primary}
            disabled={!ready}
            onClick={() =>
              onChange(
                () =>
                  knowledgeApi.updateItem(card.id, { title: editing.title.trim(), summary: editing.summary.trim() }),
                '저장에 실패했어요.',
              )
            }
          >
            저장
          </button>
        </div>
      </div>
    );
  }
  return (
    <div>
      <p className={styles.summary}>{card.summary}</p>
      {editable && (
        <>
          <ReviewButtons card={card} onDecide={onDecide} />
          <div className={styles.chips}>
            <select
              className={styles.select}
              title="폴더 이동"
              aria-label="폴더 이동"
              value={card.folderId ?? ''}
              onChange={(e) =>
                onChange(
                  () => knowledgeApi.updateItem(card.id, { folderId: e.target.value || null }),
                  '저장에 실패했어요.',
                )
              }
            >
              <option value="">폴더 없음</option>
              {folders.map((f) => (
                <option key={f.id} value={f.id}>
                  {f.path}
                </option>
              ))}
            </select>
            {card.accessRoomId && (
              <button
                type="button"
                className={styles.button}
                onClick={async () => {
                  const yes = await confirmDialog({
                    title: '팀 전체로 승격',
                    message: '팀 전체가 볼 수 있게 승격할까요? 되돌리려면 폴더 권한을 이용하세요.',
                    confirmLabel: '승격',
                  });
                  if (!yes) return;
                  onChange(() => knowledgeApi.updateItem(card.id, { accessRoomId: null }), '저장에 실패했어요.');
                }}
              >
                팀 전체로 승격
              </button>
            )}
            <button
              type="button"
              className={styles.button}
              onClick={() => onEdit({ id: card.id, title: card.title, summary: card.summary })}
            >
              수정
            </button>
            <button
              type="button"
              className={styles.button}
              onClick={async () => {
                const yes = await confirmDialog({
                  title: '지식 삭제',
                  message: '이 지식을 삭제할까요? 바네가 더 이상 회상하지 않아요.',
                  confirmLabel: '삭제',
                  danger: true,
                });
                if (!yes) return;
                onChange(() => knowledgeApi.deleteItem(card.id), '삭제에 실패했어요.');
              }}
            >
              삭제
            </button>
          </div>
        </>
      )}
    </div>
  );
}
