import { Loader2 } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { isWindows } from '../../core/bridge';
import { userFacingError } from '../../core/lib';
import { Dialog, showToast } from '../../core/ui';
import { knowledgeApi } from './knowledgeApi';
import styles from './styles';
import type { KnowledgeFolder, RoomChoice } from './folderRules';

function Modal({ label, onDismiss, children }: { label: string; onDismiss: () => void; children: ReactNode }) {
  return (
    <Dialog title={label} onClose={onDismiss} size="lg">
      {children}
    </Dialog>
  );
}

export function NoteDialog(props: {
  where: string;
  folderId: string | null;
  teamId: string | null;
  onClose: () => void;
  onSaved: () => void;
}) {
  const [title, setTitle] = useState('');
  const [body, setBody] = useState('');
  const [saving, setSaving] = useState(false);
  const save = async () => {
    setSaving(true);
    try {
      await knowledgeApi.capture(title.trim(), body.trim(), props.folderId, props.teamId);
      props.onSaved();
    } catch (error) {
      showToast(userFacingError(error, '지식을 저장하지 못했어요. 잠시 후 다시 시도해주세요.'));
      setSaving(false);
    }
  };
  const dismiss = () => !saving && props.onClose();
  return (
    <Modal label="노하우 담기" onDismiss={dismiss}>
      <p className={styles.muted}>
        머릿속에만 있는 기준·순서·노하우를 바로 적어 지식으로 남기세요. 바네가 이 지식을 바탕으로 일합니다.{' '}
        {props.where}
      </p>
      <input
        className={styles.field}
        aria-label="제목"
        placeholder="제목 (예: 거래처 견적 보낼 때 기준)"
        value={title}
        onChange={(e) => setTitle(e.target.value)}
      />
      <textarea
        className={styles.field}
        rows={7}
        aria-label="내용"
        placeholder="어떻게 하는지, 무엇을 기준으로 판단하는지 편하게 적어주세요."
        value={body}
        onChange={(e) => setBody(e.target.value)}
      />
      <div className={styles.footer}>
        <button type="button" className={styles.button} disabled={saving} onClick={dismiss}>
          취소
        </button>
        {/* A body of spaces would make an empty card. */}
        <button
          type="button"
          className={styles.primary}
          disabled={saving || body.trim() === ''}
          onClick={() => void save()}
        >
          {saving ? '저장 중' : '담기'}
        </button>
      </div>
    </Modal>
  );
}

export function ProjectDialog(props: { onClose: () => void; onLinked: () => void }) {
  const [path, setPath] = useState('');
  const [working, setWorking] = useState(false);
  // A ref, not the state: two Enters in one tick must not both send.
  const sending = useRef(false);
  const link = async () => {
    if (sending.current || path.trim() === '') return;
    sending.current = true;
    setWorking(true);
    try {
      const title = await knowledgeApi.linkProject(path);
      setPath('');
      props.onLinked();
      showToast(
        title
          ? `연결했어요. "${title}" 개요가 지식에 정리됐습니다.`
          : '연결했어요. 잠시 뒤 인사이트에서 개요를 확인할 수 있어요.',
        'ok',
      );
    } catch (error) {
      showToast(userFacingError(error, '프로젝트를 읽지 못했어요. 경로를 다시 확인해주세요.'));
      setWorking(false);
    } finally {
      sending.current = false;
    }
  };
  return (
    <Modal label="프로젝트 연결" onDismiss={() => !working && props.onClose()}>
      <p className={styles.muted}>
        내 컴퓨터의 프로젝트 폴더 경로를 알려주세요. 바네가 한 바퀴 둘러보고 구조와 개요만 지식으로 정리합니다. 코드가
        올라가는 게 아니라서 용량 걱정은 없어요. 내 PC의 바네가 켜져 있어야 합니다.
      </p>
      <input
        className={styles.field}
        aria-label="프로젝트 경로"
        placeholder={isWindows() ? 'C:\\Users\\me\\Projects\\my-service' : '/Users/me/Projects/my-service'}
        value={path}
        onChange={(e) => setPath(e.target.value)}
        onKeyDown={(e) => {
          // Enter while an input method composes, or while linking, sends nothing more.
          if (e.key === 'Enter' && !e.nativeEvent.isComposing) void link();
        }}
      />
      <div className={styles.footer}>
        <button type="button" className={styles.button} disabled={working} onClick={props.onClose}>
          취소
        </button>
        <button
          type="button"
          className={styles.primary}
          disabled={working || path.trim() === ''}
          onClick={() => void link()}
        >
          {working ? (
            <>
              <Loader2 size={14} className={styles.spin} aria-hidden /> 바네가 둘러보는 중
            </>
          ) : (
            '연결하기'
          )}
        </button>
      </div>
    </Modal>
  );
}

export function BatchDialog(props: {
  title: string;
  text: string;
  documents: File[];
  onProject: () => void;
  onDocuments: () => void;
  onClose: () => void;
}) {
  return (
    <Modal label={props.title} onDismiss={props.onClose}>
      <p className={styles.muted}>{props.text}</p>
      <div className={styles.footer}>
        <button type="button" className={styles.primary} onClick={props.onProject}>
          프로젝트로 연결하기
        </button>
        {props.documents.length > 0 && (
          <button type="button" className={styles.button} onClick={props.onDocuments}>
            문서만 골라서 올리기
          </button>
        )}
        <button type="button" className={styles.ghost} onClick={props.onClose}>
          취소
        </button>
      </div>
    </Modal>
  );
}

export function RoomDialog(props: {
  folder: KnowledgeFolder;
  rooms: RoomChoice[];
  onPick: (room: RoomChoice) => void;
  onClose: () => void;
}) {
  return (
    <Modal label="누가 볼 수 있나요" onDismiss={props.onClose}>
      <p className={styles.muted}>
        「{props.folder.name}」 폴더 — 선택한 방의 멤버만 보고, 바네도 그 방에서만 회상해요.
      </p>
      {props.rooms.length === 0 ? (
        <p className={styles.muted}>연결할 수 있는 방이 없어요.</p>
      ) : (
        <div className={styles.rows}>
          {props.rooms.map((room) => (
            <button key={room.id} type="button" className={styles.row} onClick={() => props.onPick(room)}>
              <span className={styles.rowMain}>
                <span>
                  {room.title}
                  {props.folder.roomId === room.id && ' ✓'}
                </span>
              </span>
              <span className={styles.small}>멤버 {room.memberCount}</span>
            </button>
          ))}
        </div>
      )}
      <div className={styles.footer}>
        <button type="button" className={styles.ghost} onClick={props.onClose}>
          취소
        </button>
      </div>
    </Modal>
  );
}
