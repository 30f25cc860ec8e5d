import { apiClient, type UploadedFile } from '../api/http';
import { dispatchRecording, type PcRecordingDetail } from './pcEvents';

// Audio recording for an agent: one at a time for the whole interface. The
// last result is kept for an hour so an agent that asks to stop after the user
// already did still receives the file.

export const RECORDING_TYPES = ['audio/webm;codecs=opus', 'audio/webm', 'audio/mp4'] as const;
export const RECORDING_BITS_PER_SECOND = 32_000;
export const CHUNK_MS = 1000;
export const MEMO_LIFETIME_MS = 3_600_000;
export const MAX_TITLE_LENGTH = 60;
export const NOT_RECORDING = '녹음하고 있지 않아요.';

/** The parts of MediaRecorder used here. */
export interface AudioRecorder {
  readonly state: 'inactive' | 'recording' | 'paused';
  readonly mimeType: string;
  ondataavailable: ((event: { data: Blob }) => void) | null;
  onstop: (() => void) | null;
  onerror: ((event: unknown) => void) | null;
  start(timeslice?: number): void;
  stop(): void;
}

export interface RecorderDeps {
  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream>;
  isTypeSupported(type: string): boolean;
  createRecorder(stream: MediaStream, options: MediaRecorderOptions): AudioRecorder;
  upload(file: File, name: string): Promise<UploadedFile>;
  now(): number;
  dispatch(detail: PcRecordingDetail): void;
}

export interface RecordingMemo {
  fileId: string;
  name: string;
  seconds: number;
  size: number;
  at: number;
}

export interface StopResult {
  fileId: string;
  name: string;
  seconds: number;
  size: number;
  stoppedByUser?: boolean;
}

export interface PcRecorder {
  start(title?: string): Promise<{ startedAt: number; already: boolean }>;
  stop(): Promise<StopResult>;
  status(): { recording: boolean; seconds: number; title: string };
}

interface Active {
  recorder: AudioRecorder;
  stream: MediaStream;
  chunks: Blob[];
  startedAt: number;
  title: string;
}

const pad = (n: number) => String(n).padStart(2, '0');

/** "{title} {YYYYMMDD}_{HHMM}.{ext}" in local time. */
export function recordingFileName(title: string, at: Date, extension: string): string {
  const date = `${at.getFullYear()}${pad(at.getMonth() + 1)}${pad(at.getDate())}`;
  const time = `${pad(at.getHours())}${pad(at.getMinutes())}`;
  return `${title || '녹음'} ${date}_${time}.${extension}`;
}

export function cutTitle(title: unknown): string {
  const text = typeof title === 'string' ? title.trim() : '';
  return Array.from(text).slice(0, MAX_TITLE_LENGTH).join('');
}

function release(stream: MediaStream): void {
  for (const track of stream.getTracks()) track.stop();
}

function finished(recorder: AudioRecorder): Promise<void> {
  return new Promise((resolve) => {
    if (recorder.state === 'inactive') {
      resolve();
      return;
    }
    recorder.onstop = () => resolve();
    recorder.onerror = () => resolve();
    recorder.stop();
  });
}

export function createPcRecorder(deps: RecorderDeps): PcRecorder {
  let active: Active | null = null;
  let starting: Promise<{ startedAt: number; already: boolean }> | null = null;
  let stopping: Promise<StopResult> | null = null;
  let memo: RecordingMemo | null = null;

  async function begin(title?: string) {
    const stream = await deps.getUserMedia({ audio: { echoCancellation: true, noiseSuppression: true } });
    try {
      const mimeType = RECORDING_TYPES.find((type) => deps.isTypeSupported(type));
      const recorder = deps.createRecorder(stream, {
        ...(mimeType ? { mimeType } : {}),
        audioBitsPerSecond: RECORDING_BITS_PER_SECOND,
      });
      const chunks: Blob[] = [];
      recorder.ondataavailable = (event) => {
        if (event.data && event.data.size > 0) chunks.push(event.data);
      };
      recorder.start(CHUNK_MS);
      const startedAt = deps.now();
      active = { recorder, stream, chunks, startedAt, title: cutTitle(title) };
      memo = null;
      deps.dispatch({ recording: true, startedAt, title: active.title });
      return { startedAt, already: false };
    } catch (error) {
      release(stream);
      throw error;
    }
  }

  async function finish(current: Active): Promise<StopResult> {
    try {
      await finished(current.recorder);
      const type = current.recorder.mimeType.split(';')[0].trim() || 'audio/webm';
      const extension = type.includes('mp4') ? 'm4a' : 'webm';
      const stoppedAt = deps.now();
      const seconds = Math.round((stoppedAt - current.startedAt) / 1000);
      const name = recordingFileName(current.title, new Date(stoppedAt), extension);
      const file = new File(current.chunks, name, { type });
      const uploaded = await deps.upload(file, name);
      memo = { fileId: uploaded.id, name, seconds, size: file.size, at: deps.now() };
      return { fileId: memo.fileId, name, seconds, size: memo.size };
    } finally {
      release(current.stream);
      if (active === current) active = null;
      deps.dispatch({ recording: false, startedAt: null, title: '' });
    }
  }

  return {
    async start(title) {
      if (active) return { startedAt: active.startedAt, already: true };
      if (starting) {
        // A second start while the microphone is being opened joins the first.
        const first = await starting;
        return { startedAt: first.startedAt, already: true };
      }
      starting = begin(title);
      try {
        return await starting;
      } finally {
        starting = null;
      }
    },

    stop() {
      if (stopping) return stopping;
      if (!active) {
        if (memo && deps.now() - memo.at < MEMO_LIFETIME_MS) {
          const { fileId, name, seconds, size } = memo;
          return Promise.resolve({ fileId, name, seconds, size, stoppedByUser: true });
        }
        return Promise.reject(new Error(NOT_RECORDING));
      }
      const current = active;
      stopping = finish(current).finally(() => {
        stopping = null;
      });
      return stopping;
    },

    status() {
      if (!active) return { recording: false, seconds: 0, title: '' };
      return {
        recording: true,
        seconds: Math.round((deps.now() - active.startedAt) / 1000),
        title: active.title,
      };
    },
  };
}

function browserDeps(): RecorderDeps {
  return {
    getUserMedia: (constraints) => {
      if (!navigator.mediaDevices?.getUserMedia) return Promise.reject(new Error('마이크를 쓸 수 없어요.'));
      return navigator.mediaDevices.getUserMedia(constraints);
    },
    isTypeSupported: (type) => typeof MediaRecorder !== 'undefined' && MediaRecorder.isTypeSupported(type),
    createRecorder: (stream, options) => {
      if (typeof MediaRecorder === 'undefined') throw new Error('이 환경에서는 녹음할 수 없어요.');
      return new MediaRecorder(stream, options) as unknown as AudioRecorder;
    },
    upload: (file, name) => apiClient.uploadFile(file, name),
    now: () => Date.now(),
    dispatch: dispatchRecording,
  };
}

export const pcRecorder: PcRecorder = createPcRecorder(browserDeps());
