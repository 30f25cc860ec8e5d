import { Camera, MonitorUp, ImagePlus } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { pcBridge } from '../../core/bridge';
import type { PageProps } from './pageProps';
import { PcScreenPicker } from './PcScreenPicker';
import { SendFooter } from './SendFooter';
import { shotBlob } from './shotBlob';
import styles from './styles';
import { keepFirst, trimmedOrNone } from './teachRules';
import { Thumbnails } from './Thumbnails';

const MAX_SHOTS = 10;
const MAX_WIDTH = 2400;

const images = (files: Iterable<File> | ArrayLike<File>) =>
  Array.from(files).filter((f) => f.type.startsWith('image/'));

export function ImagePage({ busy, send }: PageProps) {
  const [shots, setShots] = useState<File[]>([]);
  const [note, setNote] = useState('');
  const [stream, setStream] = useState<MediaStream | null>(null);
  const [error, setError] = useState('');
  const video = useRef<HTMLVideoElement>(null);
  const picker = useRef<HTMLInputElement>(null);
  const streamRef = useRef<MediaStream | null>(null);

  const add = (added: File[]) => setShots((held) => keepFirst(held, added, MAX_SHOTS));
  const addShot = (blob: Blob) =>
    setShots((held) =>
      keepFirst(held, [new File([blob], `화면 ${held.length + 1}.jpg`, { type: 'image/jpeg' })], MAX_SHOTS),
    );

  const stopSharing = () => {
    for (const track of streamRef.current?.getTracks() ?? []) track.stop();
    streamRef.current = null;
    setStream(null);
  };

  // Pasted pictures count from anywhere in the window.
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      const pasted = images(event.clipboardData?.files ?? []);
      if (pasted.length > 0) setShots((held) => keepFirst(held, pasted, MAX_SHOTS));
    };
    window.addEventListener('paste', onPaste);
    return () => window.removeEventListener('paste', onPaste);
  }, []);

  // Screen sharing never outlives the page.
  useEffect(() => () => stopSharing(), []);

  useEffect(() => {
    if (video.current && stream) video.current.srcObject = stream;
  }, [stream]);

  const share = async () => {
    setError('');
    try {
      const shared = await navigator.mediaDevices.getDisplayMedia({ video: true, audio: false });
      streamRef.current = shared;
      shared.getVideoTracks()[0]?.addEventListener('ended', () => {
        if (streamRef.current === shared) stopSharing();
      });
      setStream(shared);
    } catch {
      setError('화면 공유를 시작하지 못했어요.');
    }
  };

  const grab = () => {
    const element = video.current;
    if (!element || element.videoWidth === 0) return;
    const scale = Math.min(1, MAX_WIDTH / element.videoWidth);
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(element.videoWidth * scale);
    canvas.height = Math.round(element.videoHeight * scale);
    canvas.getContext('2d')?.drawImage(element, 0, 0, canvas.width, canvas.height);
    canvas.toBlob((blob) => blob && addShot(blob), 'image/jpeg', 0.9);
  };

  const pasteHint = <p className={styles.small}>캡처한 이미지를 붙여넣거나(Ctrl/Cmd+V) 끌어다 놓아도 돼요.</p>;
  const chooseButton = (
    <button type="button" className={styles.link} onClick={() => picker.current?.click()}>
      이미지 고르기
    </button>
  );

  return (
    <div
      className={styles.pageBody}
      onDragOver={(e) => e.preventDefault()}
      onDrop={(e) => {
        e.preventDefault();
        add(images(e.dataTransfer.files));
      }}
    >
      <input
        ref={picker}
        type="file"
        accept="image/*"
        multiple
        hidden
        aria-label="이미지 파일 고르기"
        onChange={(e) => {
          add(images(e.target.files ?? []));
          e.target.value = '';
        }}
      />
      {pcBridge ? (
        <>
          <PcScreenPicker
            bridge={pcBridge}
            disabled={shots.length >= MAX_SHOTS}
            onShot={(shot) => addShot(shotBlob(shot))}
          />
          {pasteHint}
          {chooseButton}
        </>
      ) : (
        <div className={styles.card}>
          {stream ? (
            <>
              <video ref={video} className={styles.preview} autoPlay muted playsInline aria-label="공유 중인 화면" />
              <div className={styles.chips}>
                <button type="button" className={styles.primary} disabled={shots.length >= MAX_SHOTS} onClick={grab}>
                  <Camera size={14} aria-hidden /> 지금 화면 찍기
                </button>
                <button type="button" className={styles.button} onClick={stopSharing}>
                  공유 끝내기
                </button>
              </div>
            </>
          ) : (
            <>
              <p className={styles.muted}>보여줄 창을 고르고, 단계마다 "지금 화면 찍기"를 눌러 주세요.</p>
              {pasteHint}
              <div className={styles.chips}>
                <button type="button" className={styles.primary} onClick={() => void share()}>
                  <MonitorUp size={14} aria-hidden /> 보여줄 화면 고르기
                </button>
                <button type="button" className={styles.button} onClick={() => picker.current?.click()}>
                  <ImagePlus size={14} aria-hidden /> 이미지 고르기
                </button>
              </div>
            </>
          )}
          {error && <p className={styles.crit}>{error}</p>}
        </div>
      )}
      {shots.length > 0 && (
        <>
          <p className={styles.small}>찍은 순서대로 읽어요 · {shots.length}/10</p>
          <Thumbnails blobs={shots} onRemove={(i) => setShots((held) => held.filter((_, at) => at !== i))} />
        </>
      )}
      <input
        className={styles.field}
        placeholder="무엇을 하는 화면인지 한 줄로 알려 주세요 (선택)"
        aria-label="메모"
        value={note}
        onChange={(e) => setNote(e.target.value)}
      />
      <SendFooter
        busy={busy}
        disabled={shots.length === 0}
        onSend={() => {
          stopSharing();
          const trimmed = trimmedOrNone(note);
          void send(
            { kind: 'IMAGE', ...(trimmed ? { input: { note: trimmed } } : {}) },
            shots.map((f) => ({ blob: f, name: f.name })),
          );
        }}
      />
    </div>
  );
}
