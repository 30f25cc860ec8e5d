import { describe, expect, it } from 'vitest';
import { fakeMedia } from '../testing/fakeMedia';
import { createPcRecorder, recordingFileName } from './pcRecorder';

const LONG_TITLE = '가'.repeat(80);

describe('pcRecorder', () => {
  it('records opus at 32 kbit/s in 1 s chunks and uploads the joined chunks under a dated name', async () => {
    const media = fakeMedia();
    const recorder = createPcRecorder(media.deps);
    await recorder.start(`  ${LONG_TITLE}  `);
    expect(media.deps.getUserMedia).toHaveBeenCalledWith({ audio: { echoCancellation: true, noiseSuppression: true } });
    expect(media.recorders[0].options).toEqual({ mimeType: 'audio/webm;codecs=opus', audioBitsPerSecond: 32000 });
    expect(media.recorders[0].timeslice).toBe(1000);
    expect(media.dispatched).toEqual([{ recording: true, startedAt: 1_000_000, title: '가'.repeat(60) }]);

    media.advance(61_400);
    const result = await recorder.stop();
    const name = recordingFileName('가'.repeat(60), new Date(1_061_400), 'webm');
    expect(result).toEqual({ fileId: 'a-1', name, seconds: 61, size: 6 });
    expect(media.uploads[0]).toMatchObject({ name, type: 'audio/webm', size: 6 });
    expect(media.tracks[0].stopped).toBe(true);
    expect(media.dispatched.at(-1)).toEqual({ recording: false, startedAt: null, title: '' });
    expect(recorder.status()).toEqual({ recording: false, seconds: 0, title: '' });
  });

  it('names files "{title} YYYYMMDD_HHMM" with "녹음" by default, m4a for mp4', async () => {
    expect(recordingFileName('', new Date(2025, 2, 4, 5, 6), 'm4a')).toBe('녹음 20250304_0506.m4a');
    const media = fakeMedia(['audio/mp4']);
    const recorder = createPcRecorder(media.deps);
    await recorder.start();
    expect(media.recorders[0].options.mimeType).toBe('audio/mp4');
    const { name } = await recorder.stop();
    expect(name).toMatch(/^녹음 \d{8}_\d{4}\.m4a$/);
    expect(media.uploads[0].type).toBe('audio/mp4');
  });

  it('uses the default container when none is supported', async () => {
    const media = fakeMedia([]);
    const recorder = createPcRecorder(media.deps);
    await recorder.start('메모');
    expect(media.recorders[0].options).toEqual({ audioBitsPerSecond: 32000 });
    const { name } = await recorder.stop();
    expect(name).toMatch(/\.webm$/);
  });

  it('a start while the microphone is still opening joins the first one', async () => {
    const media = fakeMedia();
    const recorder = createPcRecorder(media.deps);
    const [first, second] = await Promise.all([recorder.start('회의'), recorder.start('다른')]);
    expect(first).toEqual({ startedAt: 1_000_000, already: false });
    expect(second).toEqual({ startedAt: 1_000_000, already: true });
    expect(media.deps.getUserMedia).toHaveBeenCalledTimes(1);
    expect(media.recorders).toHaveLength(1);
    expect(recorder.status().title).toBe('회의');
  });

  it('shares one stop between racing callers', async () => {
    const media = fakeMedia();
    const recorder = createPcRecorder(media.deps);
    await recorder.start('회의');
    const [a, b] = await Promise.all([recorder.stop(), recorder.stop()]);
    expect(a).toEqual(b);
    expect(media.uploads).toHaveLength(1);
    expect(await recorder.stop()).toEqual({ ...a, stoppedByUser: true });
  });

  it('a failed upload loses the recording but releases the microphone; a refusal fails the start', async () => {
    const media = fakeMedia();
    media.deps.upload = () => Promise.reject(new Error('업로드 실패'));
    const recorder = createPcRecorder(media.deps);
    await recorder.start();
    await expect(recorder.stop()).rejects.toThrow('업로드 실패');
    expect(media.tracks[0].stopped).toBe(true);
    await expect(recorder.stop()).rejects.toThrow('녹음하고 있지 않아요.');

    media.deps.getUserMedia = () => Promise.reject(new DOMException('Permission denied', 'NotAllowedError'));
    await expect(recorder.start()).rejects.toThrow('Permission denied');
    expect(recorder.status().recording).toBe(false);
  });

  it('a new recording clears the memo of the last one', async () => {
    const media = fakeMedia();
    const recorder = createPcRecorder(media.deps);
    await recorder.start();
    await recorder.stop();
    await recorder.start();
    media.deps.upload = () => Promise.reject(new Error('업로드 실패'));
    await expect(recorder.stop()).rejects.toThrow('업로드 실패');
    await expect(recorder.stop()).rejects.toThrow('녹음하고 있지 않아요.');
  });
});
