import { FileUp } from 'lucide-react';
import { useRef, useState } from 'react';
import { FileChips } from './FileChips';
import type { PageProps } from './pageProps';
import { SendFooter } from './SendFooter';
import { named } from './submitTeaching';
import styles from './styles';
import { keepFirst, trimmedOrNone } from './teachRules';

const MAX_FILES = 5;
const ACCEPT = '.pdf,.txt,.md,.csv,.docx,.xlsx,.xls,image/*,audio/*';

export function FilePage({ busy, send }: PageProps) {
  const [files, setFiles] = useState<File[]>([]);
  const [note, setNote] = useState('');
  const picker = useRef<HTMLInputElement>(null);
  const add = (added: FileList | null) => added && setFiles((held) => keepFirst(held, [...added], MAX_FILES));
  return (
    <>
      <button
        type="button"
        className={styles.dropZone}
        onClick={() => picker.current?.click()}
        onDragOver={(e) => e.preventDefault()}
        onDrop={(e) => {
          e.preventDefault();
          add(e.dataTransfer.files);
        }}
      >
        <FileUp size={24} aria-hidden />
        <span>파일을 끌어다 놓거나 눌러서 고르세요</span>
        <span className={styles.small}>PDF, 워드, 엑셀, 글 파일, 이미지, 녹음 · 한 번에 5개까지</span>
      </button>
      <input
        ref={picker}
        type="file"
        multiple
        accept={ACCEPT}
        hidden
        aria-label="파일 고르기"
        onChange={(e) => {
          add(e.target.files);
          e.target.value = '';
        }}
      />
      <FileChips files={files} onRemove={(i) => setFiles((held) => held.filter((_, at) => at !== i))} />
      <input
        className={styles.field}
        placeholder="어떤 일에 쓰는 파일인지 알려 주세요 (선택)"
        aria-label="메모"
        value={note}
        onChange={(e) => setNote(e.target.value)}
      />
      <SendFooter
        busy={busy}
        disabled={files.length === 0}
        onSend={() => {
          const trimmed = trimmedOrNone(note);
          void send({ kind: 'FILE', ...(trimmed ? { input: { note: trimmed } } : {}) }, files.map(named));
        }}
      />
    </>
  );
}
