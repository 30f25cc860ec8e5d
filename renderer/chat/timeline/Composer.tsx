import { FileText, Hash, LoaderCircle, Paperclip, Send, Sparkles, Square, X } from 'lucide-react';
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { ApiError, uploadToApi, type UploadedFile } from '../../core/api';
import { userFacingError } from '../../core/lib';
import { Dialog } from '../../core/ui';
import {
  composeContent,
  FILE_ONLY_CONTENT,
  isLongText,
  pastedBlock,
  removeTagQuery,
  SendGuard,
  tagOptions,
  tagQuery,
  textAfterSend,
  type PastedBlock,
} from './composerRules';
import { clearDraft, pendingFile, readDraft, releaseFile, saveDraft, type PendingFile } from './drafts';
import styles from './timeline.module.css';

export interface ComposerRoom {
  id: string;
  name: string;
  isVane: boolean;
}

export interface Attachment {
  id: string;
  url: string;
  originalName: string;
  mimetype: string;
  size: number;
}

export interface ComposerProps {
  conversationId: string;
  userId: string | null;
  agentRoom: boolean;
  rooms: readonly ComposerRoom[];
  sendMessage: (content: string, type: string, attachments: Attachment[], referencedRoomIds: string[]) => Promise<void>;
  isSending: boolean;
  responding: boolean;
  stopping: boolean;
  onStop: () => Promise<void>;
  startTyping: () => void;
  stopTyping: () => void;
  startMonitoring: (conversationIds: string[]) => void;
}

function toAttachment(answer: UploadedFile | null, file: PendingFile): Attachment {
  const a = (answer ?? {}) as Partial<UploadedFile>;
  return {
    id: String(a.id ?? ''),
    url: typeof a.url === 'string' ? a.url : '',
    originalName: typeof a.originalName === 'string' && a.originalName ? a.originalName : file.name,
    mimetype: typeof a.mimetype === 'string' && a.mimetype ? a.mimetype : file.type,
    size: typeof a.size === 'number' ? a.size : file.size,
  };
}

/** How long a send clicked during a composition waits for the commit before it goes anyway. */
export const COMMIT_WAIT_MS = 500;
/** After the commit, the time its input takes to reach the composer's text. */
const AFTER_COMMIT_MS = 30;

function isComposing(event: React.KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

function PastedViewer({ block, onClose }: { block: PastedBlock; onClose: () => void }) {
  return (
    <Dialog title="붙여넣은 텍스트 보기" size="xl" onClose={onClose}>
      <pre className={styles.viewerText}>{block.text}</pre>
    </Dialog>
  );
}

function ComposerView(props: ComposerProps) {
  const { conversationId: room, userId } = props;
  const initial = useMemo(() => readDraft(userId, room), [userId, room]);
  const [text, setText] = useState(initial.text);
  const [files, setFiles] = useState<PendingFile[]>(initial.files);
  const [blocks, setBlocks] = useState<PastedBlock[]>(initial.blocks);
  const [missingFiles, setMissingFiles] = useState<string[]>(initial.missingFiles);
  const [tags, setTags] = useState<string[]>([]);
  const [query, setQuery] = useState<string | null>(null);
  const [viewing, setViewing] = useState<PastedBlock | null>(null);
  const [busy, setBusy] = useState(false);
  // A send asked for while another is on its way goes once that one ends, with the field as it is then.
  const queued = useRef(false);
  const [error, setError] = useState('');
  const input = useRef<HTMLTextAreaElement>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const guard = useRef(new SendGuard());
  const uploaded = useRef(new Map<string, Attachment>());

  useEffect(
    () => saveDraft(userId, room, { text, files, blocks, missingFiles }),
    [userId, room, text, files, blocks, missingFiles],
  );
  useEffect(() => {
    const g = guard.current;
    return () => g.dispose();
  }, []);

  // The field grows with its text up to 8 lines. Text added at the end never makes it
  // shorter: then it is measured as it stands, and its height changes only when it must, so
  // a keystroke does not lay out the timeline above it again (a streamed answer's, too).
  const sized = useRef<string | null>(null);
  useLayoutEffect(() => {
    const el = input.current;
    if (!el) return;
    if (sized.current === null || !text.startsWith(sized.current)) el.style.height = 'auto';
    sized.current = text;
    const height = `${Math.min(192, Math.max(24, el.scrollHeight))}px`;
    if (el.style.height !== height) el.style.height = height;
  }, [text]);

  const options = useMemo(
    () => (query === null ? [] : tagOptions(props.rooms, room, query)),
    [query, props.rooms, room],
  );
  const roomName = (id: string) => props.rooms.find((r) => r.id === id);

  const change = (value: string) => {
    setText(value);
    setQuery(tagQuery(value));
    setError('');
    props.startTyping();
  };

  const pick = (id: string) => {
    setTags((list) => (list.includes(id) ? list : [...list, id]));
    setText((value) => removeTagQuery(value, query ?? ''));
    setQuery(null);
    input.current?.focus();
  };

  const send = useCallback(
    async (shownText?: string) => {
      if (guard.current.isRunning) {
        queued.current = true;
        return;
      }
      const source = shownText ?? text;
      const content = composeContent(source, blocks);
      if (content === '' && files.length === 0) return;
      if (!guard.current.begin(content, files.length > 0)) return;
      setBusy(true);
      setError('');
      try {
        const attachments: Attachment[] = [];
        for (const file of files) {
          const done = uploaded.current.get(file.id);
          if (done) {
            attachments.push(done);
            continue;
          }
          try {
            const kind = file.type.startsWith('image/') ? 'image' : 'file';
            const answer = await uploadToApi(kind, file.file, { conversationId: room });
            const attachment = toAttachment(answer, file);
            uploaded.current.set(file.id, attachment);
            attachments.push(attachment);
          } catch (failure) {
            const status = failure instanceof ApiError ? failure.status : 0;
            console.error(`[upload] ${file.name} 실패: HTTP ${status}`);
            // Nothing is sent and nothing is lost: the files stay for another try.
            setError(userFacingError(failure, `'${file.name}' 파일을 올리지 못했어요. 다시 보내 주세요.`));
            queued.current = false;
            guard.current.failed();
            return;
          }
        }
        await props.sendMessage(content || FILE_ONLY_CONTENT, 'text', attachments, tags);
        if (props.agentRoom && tags.length > 0) props.startMonitoring(tags);
        for (const file of files) {
          releaseFile(file);
          uploaded.current.delete(file.id);
        }
        // Only what went out leaves the composer: anything added while it was on its way stays.
        clearDraft(userId, room);
        setText((current) => textAfterSend(current, source));
        setFiles((list) => list.filter((f) => !files.includes(f)));
        setBlocks((list) => list.filter((b) => !blocks.includes(b)));
        setMissingFiles([]);
        setTags((list) => list.filter((t) => !tags.includes(t)));
        setQuery(null);
        props.stopTyping();
        guard.current.sent();
      } catch (failure) {
        console.error('Send failed:', failure);
        setError('메시지를 보내지 못했어요. 연결을 확인한 뒤 다시 보내 주세요.');
        queued.current = false;
        guard.current.failed();
      } finally {
        guard.current.end();
        setBusy(false);
      }
    },
    [text, blocks, files, tags, room, userId, props],
  );

  useEffect(() => {
    if (!queued.current || busy) return;
    queued.current = false;
    void send();
  }, [busy, send]);

  // A click on send while a syllable is composing sends what the field showed when the button was pressed,
  // the composing syllable included: the press moves the focus, and the input method's commit, sent over its
  // own channel, can arrive after that (and is then lost, in WebKit) or after the click. Without a press (a
  // click from elsewhere), the click waits for the commit. WebKit ends a composition with two events.
  const composing = useRef(false);
  const pressedText = useRef<string | null>(null);
  const latestSend = useRef(send);
  useLayoutEffect(() => {
    latestSend.current = send;
  });
  const sendAfterCommit = useRef<ReturnType<typeof setTimeout> | null>(null);
  const sendSoon = (delay: number) => {
    if (sendAfterCommit.current !== null) clearTimeout(sendAfterCommit.current);
    sendAfterCommit.current = setTimeout(() => {
      sendAfterCommit.current = null;
      void latestSend.current();
    }, delay);
  };
  useEffect(
    () => () => {
      if (sendAfterCommit.current !== null) clearTimeout(sendAfterCommit.current);
    },
    [],
  );
  const pressSend = () => {
    // The field as shown, not the state: a composing syllable may be in the one and not yet in the other.
    pressedText.current = input.current?.value ?? null;
  };
  const clickSend = (event: React.MouseEvent) => {
    // Only a pointer's click follows its press; a key on the button (detail 0) sends the text as it is.
    const shown = event.detail > 0 ? pressedText.current : null;
    pressedText.current = null;
    if (shown !== null) void send(shown);
    else if (composing.current) sendSoon(COMMIT_WAIT_MS);
    else void send();
  };

  const stop = () => {
    props.onStop().catch(() => setError('응답을 멈추지 못했어요. 다시 눌러 주세요.'));
  };

  const onKeyDown = (event: React.KeyboardEvent<HTMLTextAreaElement>) => {
    const composing = isComposing(event);
    if (!composing && query !== null && options.length > 0 && (event.key === 'Enter' || event.key === 'Tab')) {
      event.preventDefault();
      pick(options[0].id);
      return;
    }
    if (event.key === 'Escape' && props.responding) {
      event.preventDefault();
      stop();
      return;
    }
    if (event.key === 'Enter' && !event.shiftKey && !composing) {
      event.preventDefault();
      if (!props.responding) void send();
    }
  };

  const onPaste = (event: React.ClipboardEvent<HTMLTextAreaElement>) => {
    const pasted = event.clipboardData.getData('text/plain');
    if (!isLongText(pasted)) return;
    event.preventDefault();
    setBlocks((list) => [...list, pastedBlock(pasted, list.length)]);
  };

  const choose = (list: FileList | null) => {
    if (!list || list.length === 0) return;
    const chosen = Array.from(list, pendingFile);
    setFiles((current) => [...current, ...chosen]);
    setError('');
  };

  const removeFile = (file: PendingFile) => {
    releaseFile(file);
    uploaded.current.delete(file.id);
    setFiles((list) => list.filter((f) => f.id !== file.id));
  };

  const canSend = (text.trim() !== '' || files.length > 0 || blocks.length > 0) && !busy && !props.isSending;

  return (
    <div className={styles.composer} data-composer data-keep-clear="bottom">
      <div className={styles.composerBox}>
        {query !== null && options.length > 0 && (
          <ul className={styles.tagList} role="listbox" aria-label="대화방 태그">
            {options.map((option, i) => (
              <li key={option.id}>
                <button
                  type="button"
                  role="option"
                  aria-selected={i === 0}
                  className={`${styles.tagOption} ${i === 0 ? styles.tagOptionFirst : ''}`}
                  onMouseDown={(e) => e.preventDefault()}
                  onClick={() => pick(option.id)}
                >
                  {option.isVane ? <Sparkles size={14} aria-hidden /> : <Hash size={14} aria-hidden />}
                  {option.label}
                </button>
              </li>
            ))}
          </ul>
        )}
        {missingFiles.length > 0 && (
          <div className={styles.missingFiles} data-missing-files>
            <span>첨부하려던 파일은 다시 골라 주세요: {missingFiles.join(', ')}</span>
            <button
              type="button"
              className={styles.chipRemove}
              aria-label="파일 안내 닫기"
              onClick={() => setMissingFiles([])}
            >
              <X size={12} />
            </button>
          </div>
        )}
        {(tags.length > 0 || blocks.length > 0 || files.length > 0) && (
          <div className={styles.chips}>
            {tags.map((id) => {
              const r = roomName(id);
              return (
                <span key={id} className={styles.chipItem} data-tag-chip={id}>
                  {r?.isVane ? <Sparkles size={12} aria-hidden /> : <Hash size={12} aria-hidden />}
                  <span>{r?.name || id}</span>
                  <button
                    type="button"
                    className={styles.chipRemove}
                    aria-label={`${r?.name || id} 태그 빼기`}
                    onClick={() => setTags((list) => list.filter((t) => t !== id))}
                  >
                    <X size={12} />
                  </button>
                </span>
              );
            })}
            {blocks.map((block) => (
              <span key={block.id} className={styles.chipItem} data-pasted-chip>
                <button
                  type="button"
                  className={styles.chipButton}
                  title="붙여넣은 텍스트 보기"
                  onClick={() => setViewing(block)}
                >
                  붙여넣은 텍스트 · {block.lines.toLocaleString('ko-KR')}줄
                </button>
                <button
                  type="button"
                  className={styles.chipRemove}
                  aria-label="붙여넣은 텍스트 빼기"
                  onClick={() => setBlocks((list) => list.filter((b) => b.id !== block.id))}
                >
                  <X size={12} />
                </button>
              </span>
            ))}
            {files.map((file) => (
              <span key={file.id} className={styles.chipItem} data-file-chip>
                {file.previewUrl ? (
                  <img className={styles.thumb} src={file.previewUrl} alt="" />
                ) : (
                  <FileText size={14} aria-hidden />
                )}
                <bdi title={file.name}>{file.name}</bdi>
                <button
                  type="button"
                  className={styles.chipRemove}
                  aria-label={`${file.name} 빼기`}
                  onClick={() => removeFile(file)}
                >
                  <X size={12} />
                </button>
              </span>
            ))}
          </div>
        )}
        <div className={styles.inputRow}>
          <button
            type="button"
            className={styles.iconButton}
            title="파일 첨부"
            aria-label="파일 첨부"
            onClick={() => chooser.current?.click()}
          >
            <Paperclip size={17} />
          </button>
          <input
            ref={chooser}
            type="file"
            multiple
            hidden
            data-file-input
            onChange={(event) => {
              choose(event.currentTarget.files);
              event.currentTarget.value = '';
            }}
          />
          <textarea
            ref={input}
            className={styles.input}
            rows={1}
            value={text}
            placeholder={props.agentRoom ? '바네에게 명령하거나 @로 대화방을 태깅하세요…' : '메시지를 입력하세요...'}
            onChange={(event) => change(event.target.value)}
            onKeyDown={onKeyDown}
            onPaste={onPaste}
            onCompositionStart={() => {
              composing.current = true;
            }}
            onCompositionEnd={() => {
              composing.current = false;
              // The commit's own input comes with or right after this event: send once it is drawn.
              if (sendAfterCommit.current !== null) sendSoon(AFTER_COMMIT_MS);
            }}
          />
          {props.responding ? (
            <button
              type="button"
              className={`${styles.iconButton} ${styles.stopButton}`}
              title="중단 (Esc)"
              aria-label="응답 중단"
              disabled={props.stopping}
              onClick={stop}
            >
              {props.stopping ? <LoaderCircle size={16} className="spin" /> : <Square size={14} fill="currentColor" />}
            </button>
          ) : (
            <button
              type="button"
              className={`${styles.iconButton} ${styles.sendButton}`}
              title="전송"
              aria-label="전송"
              disabled={!canSend}
              onMouseDown={pressSend}
              onClick={clickSend}
            >
              {busy ? <LoaderCircle size={16} className="spin" /> : <Send size={16} />}
            </button>
          )}
        </div>
      </div>
      {error && (
        <div className={styles.error} role="alert">
          {error}
        </div>
      )}
      <div className={styles.hint}>
        {props.responding ? '바네가 응답 중이에요 · Esc로 중단' : 'Enter로 전송, Shift+Enter로 줄바꿈'}
      </div>
      {viewing && <PastedViewer block={viewing} onClose={() => setViewing(null)} />}
    </div>
  );
}

/** Re-drawn only when its own props change, not on every live event of the room. */
export const Composer = memo(ComposerView);
