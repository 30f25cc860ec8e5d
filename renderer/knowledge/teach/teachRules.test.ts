import { describe, expect, it } from 'vitest';
import type { TimelineEvent, WorkflowRecording } from '../../core/bridge';
import {
  baseAudioType,
  describeEvent,
  formatElapsed,
  inputLevel,
  keepFirst,
  recordedSeconds,
  recordingName,
  removeShot,
  reviewMinutes,
  uploadsAsImage,
} from './teachRules';

const MiB = 1024 * 1024;

describe('upload kind', () => {
  it.each([
    ['image/png', 25 * MiB, false],
    ['image/png', 20 * MiB, true],
    ['image/gif', 1 * MiB, true],
    ['image/webp', 10, true],
    ['image/svg+xml', 10, false],
    ['application/pdf', 10, false],
    ['', 10, false],
  ])('%s of %d bytes as image: %s', (type, size, image) => expect(uploadsAsImage({ type, size })).toBe(image));
});

it('keeps the first of the limit when more are added', () => {
  expect(keepFirst([1, 2, 3, 4, 5, 6, 7, 8], [9], 8)).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
  expect(keepFirst([1], [2, 3], 10)).toEqual([1, 2, 3]);
});

describe('audio', () => {
  it.each([
    [0, '00:00'],
    [65, '01:05'],
    [3599, '59:59'],
    [3600, '1:00:00'],
    [10_799, '2:59:59'],
  ])('%d s reads %s', (seconds, text) => expect(formatElapsed(seconds)).toBe(text));

  it('measures by the clock less the pauses, whatever the timer did', () => {
    const start = 1_000_000;
    expect(recordedSeconds({ startedAt: start, pausedMs: 0, pausedAt: null }, start + 10_800_000)).toBe(10_800);
    expect(recordedSeconds({ startedAt: start, pausedMs: 60_000, pausedAt: null }, start + 120_500)).toBe(60);
    // While paused the time stands still.
    expect(recordedSeconds({ startedAt: start, pausedMs: 0, pausedAt: start + 30_000 }, start + 90_000)).toBe(30);
  });

  it('reads the level as the peak distance from the middle, capped at 1', () => {
    expect(inputLevel(new Uint8Array(256).fill(128))).toBe(0);
    expect(inputLevel(Uint8Array.from([128, 160, 100]))).toBe(0.5);
    expect(inputLevel(Uint8Array.from([0, 255]))).toBe(1);
  });

  it('names the recording by its time and type', () => {
    const at = new Date(2026, 2, 5, 9, 7);
    expect(recordingName(at, baseAudioType('audio/webm;codecs=opus', ''))).toBe('녹음 3월05일 0907.webm');
    expect(recordingName(at, baseAudioType('', 'audio/mp4'))).toBe('녹음 3월05일 0907.m4a');
    expect(baseAudioType('', '')).toBe('audio/webm');
  });
});

const event = (shotIndex: number | null, fields: Partial<TimelineEvent> = {}): TimelineEvent => ({
  at: 0,
  kind: 'click',
  action: '클릭',
  app: 'app',
  window: 'win',
  url: null,
  x: null,
  y: null,
  shotIndex,
  ...fields,
});
const shot = (name: string) => ({ name, mime: 'image/jpeg', base64: '', width: 1, height: 1 });

describe('workflow review', () => {
  it('removes a shot and re-indexes the events after it', () => {
    const record: WorkflowRecording = {
      startedAt: 0,
      endedAt: 1,
      shots: ['a', 'b', 'c', 'd'].map(shot),
      timeline: [event(0), event(1), event(null), event(2), event(3)],
    };
    const next = removeShot(record, 1);
    expect(next.shots.map((s) => s.name)).toEqual(['a', 'c', 'd']);
    expect(next.timeline.map((e) => e.shotIndex)).toEqual([0, null, null, 1, 2]);
    expect(next.timeline[0]).toBe(record.timeline[0]);
    expect(removeShot(record, 9)).toBe(record);
  });

  it.each([
    [20_000, 1],
    [150_000, 3],
    [0, 1],
    [89_000, 1],
    [91_000, 2],
  ])('a record of %d ms reports %d minutes', (ms, minutes) =>
    expect(reviewMinutes({ startedAt: 1000, endedAt: 1000 + ms })).toBe(minutes),
  );

  it.each([
    [event(null, { kind: 'click' }), 'app · win에서 클릭'],
    [event(null, { kind: 'focus', window: null }), 'app로 이동'],
    [event(null, { kind: 'focus', url: 'https://a.example' }), 'app · win (https://a.example)로 이동'],
    [event(null, { kind: 'click', app: null, window: '메모장' }), '메모장에서 클릭'],
  ])('describes %o', (e, text) => expect(describeEvent(e)).toBe(text));
});
