import { Mic, Pause, Play, RotateCcw, Square } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { PageProps } from './pageProps';
import { SendFooter } from './SendFooter';
import styles from './styles';
import {
  AUDIO_MAX_SECONDS,
  baseAudioType,
  formatElapsed,
  inputLevel,
  recordedSeconds,
  recordingName,
  trimmedOrNone,
} from './teachRules';

type Phase = 'idle' | 'recording' | 'paused' | 'done';
const TYPES = ['audio/webm;codecs=opus', 'audio/webm', 'audio/mp4'];

interface LiveRecording {
  stream: MediaStream;
  recorder: MediaRecorder;
  context: AudioContext | null;
  timer: ReturnType<typeof setInterval>;
  frame: number;
  chunks: Blob[];
  clock: { startedAt: number; pausedMs: number; pausedAt: number | null };
  chosen: string;
}

export function AudioPage({ busy, send, setHold }: PageProps) {
  const [phase, setPhase] = useState<Phase>('idle');
  const [seconds, setSeconds] = useState(0);
  const [error, setError] = useState('');
  const [file, setFile] = useState<File | null>(null);
  const [name, setName] = useState('');
  const [note, setNote] = useState('');
  const [deleteOriginal, setDeleteOriginal] = useState(true);
  const recording = useRef<LiveRecording | null>(null);
  const meter = useRef<HTMLDivElement>(null);
  const picker = useRef<HTMLInputElement>(null);

  // Unsent audio must not go with a stray click: the dialog asks first.
  useEffect(() => setHold(phase === 'idle' ? null : 'confirm'), [phase, setHold]);

  const release = () => {
    const current = recording.current;
    if (!current) return;
    recording.current = null;
    clearInterval(current.timer);
    cancelAnimationFrame(current.frame);
    for (const track of current.stream.getTracks()) track.stop();
    void current.context?.close().catch(() => undefined);
    if (meter.current) meter.current.style.transform = 'scaleX(0)';
  };

  const url = useMemo(() => (file ? URL.createObjectURL(file) : ''), [file]);
  useEffect(
    () => () => {
      if (url) URL.revokeObjectURL(url);
    },
    [url],
  );

  useEffect(
    () => () => {
      const current = recording.current;
      if (current && current.recorder.state !== 'inactive') {
        current.recorder.onstop = null;
        current.recorder.stop();
      }
      release();
    },
    [],
  );

  const stop = () => {
    const current = recording.current;
    if (current && current.recorder.state !== 'inactive') current.recorder.stop();
  };

  const start = async () => {
    setError('');
    let stream: MediaStream;
    try {
      stream = await navigator.mediaDevices.getUserMedia({ audio: { echoCancellation: true, noiseSuppression: true } });
    } catch {
      setError('마이크를 쓸 수 없어요. 브라우저 주소창 옆 권한에서 마이크를 허용해 주세요.');
      return;
    }
    try {
      const chosen = TYPES.find((type) => MediaRecorder.isTypeSupported(type)) ?? '';
      const recorder = new MediaRecorder(stream, {
        ...(chosen ? { mimeType: chosen } : {}),
        audioBitsPerSecond: 32000,
      });
      const chunks: Blob[] = [];
      let context: AudioContext | null = null;
      let analyser: AnalyserNode | null = null;
      try {
        context = new AudioContext();
        analyser = context.createAnalyser();
        analyser.fftSize = 256;
        context.createMediaStreamSource(stream).connect(analyser);
      } catch {
        analyser = null;
      }
      const clock = { startedAt: Date.now(), pausedMs: 0, pausedAt: null as number | null };
      const samples = new Uint8Array(256);
      // The meter is painted straight through its element, not through React state.
      const paint = () => {
        const current = recording.current;
        if (!current) return;
        if (analyser && meter.current) {
          analyser.getByteTimeDomainData(samples);
          const level = current.clock.pausedAt === null ? inputLevel(samples) : 0;
          meter.current.style.transform = `scaleX(${level})`;
        }
        current.frame = requestAnimationFrame(paint);
      };
      // The length is measured by the clock, so throttled timers neither under-count nor overrun the cap.
      const tick = () => {
        const current = recording.current;
        if (!current) return;
        const elapsed = recordedSeconds(current.clock, Date.now());
        setSeconds(Math.min(elapsed, AUDIO_MAX_SECONDS));
        if (elapsed >= AUDIO_MAX_SECONDS) stop();
      };
      recorder.ondataavailable = (event) => {
        if (event.data.size > 0) chunks.push(event.data);
      };
      recorder.onstop = () => {
        const type = baseAudioType(recorder.mimeType, chosen);
        const blob = new Blob(chunks, { type });
        setFile(new File([blob], recordingName(new Date(), type), { type }));
        setPhase('done');
        release();
      };
      recording.current = {
        stream,
        recorder,
        context,
        timer: setInterval(tick, 1000),
        frame: 0,
        chunks,
        clock,
        chosen,
      };
      recorder.start(1000);
      recording.current.frame = requestAnimationFrame(paint);
      setSeconds(0);
      setPhase('recording');
    } catch {
      for (const track of stream.getTracks()) track.stop();
      release();
      setError('마이크를 쓸 수 없어요. 브라우저 주소창 옆 권한에서 마이크를 허용해 주세요.');
    }
  };

  const togglePause = () => {
    const current = recording.current;
    if (!current) return;
    if (current.recorder.state === 'recording') {
      current.recorder.pause();
      current.clock.pausedAt = Date.now();
      setPhase('paused');
    } else if (current.recorder.state === 'paused') {
      current.clock.pausedMs += Date.now() - (current.clock.pausedAt ?? Date.now());
      current.clock.pausedAt = null;
      current.recorder.resume();
      setPhase('recording');
    }
  };

  const rerecord = () => {
    setFile(null);
    setSeconds(0);
    setPhase('idle');
  };

  const status =
    phase === 'idle'
      ? '버튼을 누르면 녹음을 시작해요.'
      : phase === 'recording'
        ? '녹음하고 있어요. 이 창을 열어 두세요.'
        : phase === 'paused'
          ? '잠깐 멈췄어요.'
          : '';

  return (
    <>
      {phase !== 'done' && (
        <>
          <div className={styles.elapsed} aria-label="녹음 시간">
            {formatElapsed(seconds)}
          </div>
          <div className={styles.meter} aria-hidden>
            <div ref={meter} className={styles.meterFill} />
          </div>
          <p className={`${styles.muted} ${styles.center}`}>{status}</p>
        </>
      )}
      {phase === 'idle' && (
        <>
          <button type="button" className={styles.micButton} aria-label="녹음 시작" onClick={() => void start()}>
            <Mic size={30} />
          </button>
          <button type="button" className={styles.link} onClick={() => picker.current?.click()}>
            이미 녹음한 파일이 있어요
          </button>
          <input
            ref={picker}
            type="file"
            accept="audio/*"
            hidden
            aria-label="녹음 파일 고르기"
            onChange={(e) => {
              const chosen = e.target.files?.[0];
              e.target.value = '';
              if (!chosen) return;
              setFile(chosen);
              setPhase('done');
            }}
          />
        </>
      )}
      {(phase === 'recording' || phase === 'paused') && (
        <div className={styles.controls}>
          <button
            type="button"
            className={styles.button}
            aria-label={phase === 'recording' ? '잠깐 멈추기' : '이어서 녹음'}
            onClick={togglePause}
          >
            {phase === 'recording' ? <Pause size={16} /> : <Play size={16} />}
            {phase === 'recording' ? '잠깐 멈추기' : '이어서 녹음'}
          </button>
          <button type="button" className={styles.button} aria-label="녹음 끝내기" onClick={stop}>
            <Square size={16} /> 녹음 끝내기
          </button>
        </div>
      )}
      {error && <p className={styles.crit}>{error}</p>}
      {phase === 'done' && file && (
        <>
          {url && <audio controls src={url} aria-label="녹음 듣기" />}
          <input
            className={styles.field}
            placeholder="이름 (비워 두면 바네가 지어요)"
            aria-label="이름"
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
          <input
            className={styles.field}
            placeholder="어떤 녹음인지 한 줄로 알려 주세요 (선택)"
            aria-label="메모"
            value={note}
            onChange={(e) => setNote(e.target.value)}
          />
          <label>
            <input type="checkbox" checked={deleteOriginal} onChange={(e) => setDeleteOriginal(e.target.checked)} />{' '}
            정리가 끝나면 녹음 파일은 지우기
            <div className={styles.small}>받아쓴 글과 정리한 내용은 남아요.</div>
          </label>
          <SendFooter
            busy={busy}
            disabled={false}
            onSend={() => {
              const trimmedNote = trimmedOrNone(note);
              void send(
                {
                  kind: 'AUDIO',
                  title: trimmedOrNone(name),
                  deleteOriginal,
                  ...(trimmedNote ? { input: { note: trimmedNote } } : {}),
                },
                [{ blob: file, name: file.name }],
              );
            }}
          >
            <button type="button" className={styles.ghost} disabled={busy} onClick={rerecord}>
              <RotateCcw size={14} aria-hidden /> 다시 녹음하기
            </button>
          </SendFooter>
        </>
      )}
    </>
  );
}
