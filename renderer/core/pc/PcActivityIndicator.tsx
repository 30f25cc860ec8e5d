import { Camera, Mic, Square, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useSocket } from '../realtime/useSocket';
import { startPcCommands } from './pcCommands';
import { PC_ACTIVITY_EVENT, PC_RECORDING_EVENT, type PcActivityDetail, type PcRecordingDetail } from './pcEvents';
import { pcRecorder } from './pcRecorder';

export const NOTE_LIFETIME_MS = 5000;

const pad = (n: number) => String(n).padStart(2, '0');

/** Elapsed time as "mm:ss". */
export function elapsedText(ms: number): string {
  const total = Math.max(0, Math.floor(ms / 1000));
  return `${pad(Math.floor(total / 60))}:${pad(total % 60)}`;
}

function RecordingPill({ startedAt, title }: { startedAt: number; title: string }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  return (
    <div className="pc-pill" role="status">
      <span className="pc-pill__dot" aria-hidden="true" />
      <Mic size={14} aria-hidden="true" />
      <span className="pc-pill__text">바네가 녹음 중{title ? ` · ${title}` : ''}</span>
      <span className="pc-pill__time">{elapsedText(now - startedAt)}</span>
      <button type="button" className="pc-pill__stop" onClick={() => void pcRecorder.stop().catch(() => {})}>
        <Square size={12} aria-hidden="true" /> 끝내기
      </button>
    </div>
  );
}

/**
 * Runs the remote PC commands while signed in and shows what the agent does on
 * this PC: the recording pill and the latest activity note.
 */
export function PcActivityIndicator() {
  const { socket } = useSocket();
  const [recording, setRecording] = useState<{ startedAt: number; title: string } | null>(() => {
    const status = pcRecorder.status();
    return status.recording ? { startedAt: Date.now() - status.seconds * 1000, title: status.title } : null;
  });
  const [note, setNote] = useState<PcActivityDetail | null>(null);

  // One run per connection object: it greets on every connect itself, so a
  // change of the connected state must not start it again (a second hello).
  useEffect(() => startPcCommands(socket), [socket]);

  useEffect(() => {
    const onActivity = (event: Event) => setNote((event as CustomEvent<PcActivityDetail>).detail);
    const onRecording = (event: Event) => {
      const detail = (event as CustomEvent<PcRecordingDetail>).detail;
      setRecording(
        detail.recording && detail.startedAt !== null ? { startedAt: detail.startedAt, title: detail.title } : null,
      );
    };
    window.addEventListener(PC_ACTIVITY_EVENT, onActivity);
    window.addEventListener(PC_RECORDING_EVENT, onRecording);
    return () => {
      window.removeEventListener(PC_ACTIVITY_EVENT, onActivity);
      window.removeEventListener(PC_RECORDING_EVENT, onRecording);
    };
  }, []);

  useEffect(() => {
    if (!note) return;
    const timer = setTimeout(() => setNote(null), NOTE_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [note]);

  if (!recording && !note) return null;
  return (
    <div className="pc-indicator" data-testid="pc-indicator">
      {recording && <RecordingPill startedAt={recording.startedAt} title={recording.title} />}
      {note && (
        <div className="pc-note" role="status">
          <Camera size={14} aria-hidden="true" />
          <span className="pc-note__text">{note.text}</span>
          <button type="button" className="pc-note__close" aria-label="닫기" onClick={() => setNote(null)}>
            <X size={14} aria-hidden="true" />
          </button>
        </div>
      )}
    </div>
  );
}
