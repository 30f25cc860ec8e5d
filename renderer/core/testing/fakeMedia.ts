// Test helper: microphone, recorder and upload stand-ins with a clock the test moves.
import { vi } from 'vitest';
import type { AudioRecorder, RecorderDeps } from '../pc/pcRecorder';

export function fakeMedia(supported: string[] = ['audio/webm;codecs=opus', 'audio/webm']) {
  let clock = 1_000_000;
  const tracks: { stopped: boolean }[] = [];
  const recorders: (AudioRecorder & { options: MediaRecorderOptions; timeslice?: number })[] = [];
  const uploads: File[] = [];
  const dispatched: unknown[] = [];
  const deps: RecorderDeps = {
    getUserMedia: vi.fn(async () => {
      const track = { stopped: false, stop: () => (track.stopped = true) };
      tracks.push(track);
      return { getTracks: () => [track] } as unknown as MediaStream;
    }),
    isTypeSupported: (type) => supported.includes(type),
    createRecorder: (_stream, options) => {
      const recorder = {
        state: 'inactive' as AudioRecorder['state'],
        mimeType: options.mimeType ?? '',
        options,
        timeslice: undefined as number | undefined,
        ondataavailable: null as AudioRecorder['ondataavailable'],
        onstop: null as AudioRecorder['onstop'],
        onerror: null as AudioRecorder['onerror'],
        start(timeslice?: number) {
          this.state = 'recording';
          this.timeslice = timeslice;
        },
        stop() {
          this.state = 'inactive';
          this.ondataavailable?.({ data: new Blob([]) });
          this.ondataavailable?.({ data: new Blob(['소리']) });
          setTimeout(() => this.onstop?.(), 0);
        },
      };
      recorders.push(recorder);
      return recorder;
    },
    upload: async (file) => {
      uploads.push(file);
      return { id: `a-${uploads.length}`, url: '', originalName: file.name, mimetype: file.type, size: file.size };
    },
    now: () => clock,
    dispatch: (detail) => dispatched.push(detail),
  };
  return {
    deps,
    tracks,
    recorders,
    uploads,
    dispatched,
    advance: (ms: number) => (clock += ms),
  };
}
