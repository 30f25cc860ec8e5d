import { FolderPlus, Pencil, Plus, Trash2 } from 'lucide-react';
import { useRef, useState, type KeyboardEvent } from 'react';
import styles from './styles';
import {
  ACCESS_LABEL,
  depthOf,
  folderIndent,
  newFolderIndent,
  type AccessLevel,
  type KnowledgeFolder,
  type ListFilter,
  type RoomChoice,
} from './folderRules';

/** An inline name field: Enter (not while composing) submits once; Escape or leaving cancels. */
function NameField(props: {
  initial: string;
  indent: number;
  onSubmit: (name: string) => Promise<void>;
  onCancel: () => void;
}) {
  const [value, setValue] = useState(props.initial);
  const sending = useRef(false);
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') props.onCancel();
    if (event.key !== 'Enter' || event.nativeEvent.isComposing || sending.current) return;
    const name = value.trim();
    if (name === '') return;
    sending.current = true;
    void props.onSubmit(name).finally(() => {
      sending.current = false;
    });
  };
  return (
    <input
      className={styles.field}
      style={{ marginLeft: props.indent, width: `calc(100% - ${props.indent}px)` }}
      autoFocus
      aria-label="폴더 이름"
      placeholder="폴더 이름"
      value={value}
      onChange={(e) => setValue(e.target.value)}
      onKeyDown={onKey}
      onBlur={() => !sending.current && props.onCancel()}
    />
  );
}

export interface FolderColumnProps {
  folders: KnowledgeFolder[];
  filter: ListFilter;
  pendingReview: number;
  teamMode: boolean;
  admin: boolean;
  rooms: RoomChoice[];
  creating: { parentId: string | null } | null;
  onSelect: (filter: ListFilter) => void;
  onStartCreate: (parentId: string | null) => void;
  onCancelCreate: () => void;
  onCreate: (name: string, parentId: string | null) => Promise<void>;
  onRename: (folder: KnowledgeFolder, name: string) => Promise<void>;
  onDelete: (folder: KnowledgeFolder) => void;
  onAccess: (folder: KnowledgeFolder, level: AccessLevel) => void;
}

export function FolderColumn(props: FolderColumnProps) {
  const { folders, filter, teamMode, admin, rooms, creating } = props;
  const [renaming, setRenaming] = useState<string | null>(null);
  const manages = !teamMode || admin;
  const on = (f: ListFilter) =>
    f.type === filter.type && (f.type !== 'folder' || (filter.type === 'folder' && filter.id === f.id));
  const special = (f: ListFilter, label: string, badge?: number) => (
    <div className={`${styles.folderRow} ${on(f) ? styles.folderOn : ''}`}>
      <button type="button" className={styles.folderName} onClick={() => props.onSelect(f)}>
        {label}
      </button>
      {badge !== undefined && badge > 0 && <span className={styles.badge}>{badge}</span>}
    </div>
  );
  const roomLabel = (folder: KnowledgeFolder) =>
    `${rooms.find((r) => r.id === folder.roomId)?.title ?? '연결된 방'} 멤버`;
  const field = (parentId: string | null, parentDepth: number | null) => (
    <NameField
      key={`new-${parentId ?? 'top'}`}
      initial=""
      indent={newFolderIndent(parentDepth)}
      onSubmit={(name) => props.onCreate(name, parentId)}
      onCancel={props.onCancelCreate}
    />
  );

  return (
    <nav className={styles.folderColumn} aria-label="폴더">
      <div className={styles.sectionHead}>
        <strong>폴더</strong>
        {manages && (
          <button type="button" className={styles.ghost} onClick={() => props.onStartCreate(null)}>
            <FolderPlus size={14} aria-hidden /> 새 폴더
          </button>
        )}
      </div>
      {special({ type: 'all' }, '전체')}
      {creating?.parentId === null && field(null, null)}
      {folders.map((folder) => {
        const depth = depthOf(folder.path);
        const selected = on({ type: 'folder', id: folder.id });
        return (
          <div key={folder.id}>
            {renaming === folder.id ? (
              <NameField
                initial={folder.name}
                indent={folderIndent(depth)}
                onSubmit={async (name) => {
                  await props.onRename(folder, name);
                  setRenaming(null);
                }}
                onCancel={() => setRenaming(null)}
              />
            ) : (
              <div
                className={`${styles.folderRow} ${selected ? styles.folderOn : ''}`}
                style={{ paddingLeft: folderIndent(depth) }}
              >
                <button
                  type="button"
                  className={styles.folderName}
                  onClick={() => props.onSelect({ type: 'folder', id: folder.id })}
                  onDoubleClick={() => manages && setRenaming(folder.id)}
                >
                  {folder.name}
                </button>
                {teamMode &&
                  (admin ? (
                    <select
                      className={styles.select}
                      title="누가 볼 수 있나요"
                      aria-label={`${folder.name} 권한`}
                      value={folder.accessLevel}
                      onChange={(e) => props.onAccess(folder, e.target.value as AccessLevel)}
                    >
                      <option value="TEAM">{ACCESS_LABEL.TEAM}</option>
                      <option value="ROOM">
                        {folder.accessLevel === 'ROOM' ? roomLabel(folder) : ACCESS_LABEL.ROOM}
                      </option>
                      <option value="ADMIN">{ACCESS_LABEL.ADMIN}</option>
                    </select>
                  ) : (
                    <span className={styles.badge}>
                      {folder.accessLevel === 'ROOM' ? roomLabel(folder) : ACCESS_LABEL[folder.accessLevel]}
                    </span>
                  ))}
                {manages && (
                  <>
                    <button
                      type="button"
                      className={styles.iconButton}
                      aria-label="이름 수정"
                      title="이름 수정"
                      onClick={() => setRenaming(folder.id)}
                    >
                      <Pencil size={12} />
                    </button>
                    <button
                      type="button"
                      className={styles.iconButton}
                      aria-label="하위 폴더 만들기"
                      title="하위 폴더 만들기"
                      onClick={() => props.onStartCreate(folder.id)}
                    >
                      <Plus size={12} />
                    </button>
                    <button
                      type="button"
                      className={styles.iconButton}
                      aria-label="폴더 삭제"
                      title="폴더 삭제"
                      onClick={() => props.onDelete(folder)}
                    >
                      <Trash2 size={12} />
                    </button>
                  </>
                )}
              </div>
            )}
            {creating?.parentId === folder.id && field(folder.id, depth)}
          </div>
        );
      })}
      <div className={styles.divider} />
      {special({ type: 'insight' }, '인사이트')}
      {(props.pendingReview > 0 || filter.type === 'review') &&
        special({ type: 'review' }, '검토 대기', props.pendingReview)}
    </nav>
  );
}
