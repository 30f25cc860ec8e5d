import type { TimelineEvent, WorkflowRecording } from '../../core/bridge';

// Pure rules of the teach dialog.

export const IMAGE_UPLOAD_TYPES = ['image/jpeg', 'image/png', 'image/gif', 'image/webp'];
export const MAX_IMAGE_UPLOAD_BYTES = 20 * 1024 * 1024;

/** Pictures of an accepted type up to 20 MiB go up as images; everything else as a file. */
export function uploadsAsImage(file: { type: string; size: number }): boolean {
  return IMAGE_UPLOAD_TYPES.includes(file.type) && file.size <= MAX_IMAGE_UPLOAD_BYTES;
}

/** Appends and keeps the first `max`. */
export function keepFirst<T>(held: readonly T[], added: readonly T[], max: number): T[] {
  return [...held, ...added].slice(0, max);
}

/** A trimmed text, or undefined when blank (left out of the record). */
export function trimmedOrNone(text: string): string | undefined {
  const trimmed = text.trim();
  return trimmed === '' ? undefined : trimmed;
}

export interface AutomationQuestion {
  key: string;
  question: string;
  hint: string;
  example: string;
  required: boolean;
  rows: number;
}

export const AUTOMATION_QUESTIONS: readonly AutomationQuestion[] = [
  {
    key: 'what',
    question: '어떤 일을 맡기고 싶나요?',
    hint: '한두 문장이면 충분해요.',
    example: '예) 멘토링이 끝나면 결과 보고서를 써서 사이트에 제출하는 일',
    required: true,
    rows: 3,
  },
  {
    key: 'when',
    question: '언제 하는 일인가요? 바네에게 뭐라고 말하면 시작할까요?',
    hint: '시작하는 말을 정해 두면 채팅에서 그 말만 하면 돼요.',
    example: '예) 멘토링할 때마다. "나 지금 멘토링할거야"라고 하면 시작',
    required: false,
    rows: 3,
  },
  {
    key: 'where',
    question: '어디서 하나요?',
    hint: '사이트 주소나 프로그램 이름을 적어 주세요. 비밀번호는 적지 마세요.',
    example: '예) 멘토링 관리 사이트(mentoring.example.com), 화상 회의는 웹엑스',
    required: false,
    rows: 3,
  },
  {
    key: 'steps',
    question: '어떤 순서로 하나요?',
    hint: '생각나는 대로 적어도 괜찮아요. 화면 캡처나 양식 파일이 있으면 아래에 같이 올려 주세요.',
    example:
      '예) 사이트 로그인 → 웹엑스 시작 화면 캡처 → 녹음 → 끝날 때 종료 화면 캡처 → 녹음 요약해서 보고서 작성 → 캡처 2장 첨부해서 제출',
    required: false,
    rows: 6,
  },
  {
    key: 'result',
    question: '다 끝나면 무엇이 남나요?',
    hint: '결과물과 보관할 곳을 알려 주세요.',
    example: '예) 제출된 보고서, 멘토링 폴더에 캡처 2장. 녹음 파일은 지운다',
    required: false,
    rows: 3,
  },
  {
    key: 'confirm',
    question: '바네가 하기 전에 꼭 물어봐야 할 것이 있나요?',
    hint: '제출, 결제, 삭제, 메일 보내기처럼 되돌리기 어려운 일을 적어 주세요.',
    example: '예) 보고서 제출 전에 내용 확인받기',
    required: false,
    rows: 3,
  },
];

/** "H:MM:SS" once an hour is reached, else "MM:SS". */
export function formatElapsed(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  const s = seconds % 60;
  const pad = (n: number) => String(n).padStart(2, '0');
  return h > 0 ? `${h}:${pad(m)}:${pad(s)}` : `${pad(m)}:${pad(s)}`;
}

export const AUDIO_MAX_SECONDS = 3 * 60 * 60;

/** Seconds recorded, by the clock: time since the start less the paused spans. */
export function recordedSeconds(clock: { startedAt: number; pausedMs: number; pausedAt: number | null }, now: number) {
  const end = clock.pausedAt ?? now;
  return Math.max(0, Math.floor((end - clock.startedAt - clock.pausedMs) / 1000));
}

/** The input level: the greatest distance of an 8-bit sample from 128, over 64, capped at 1. */
export function inputLevel(samples: ArrayLike<number>): number {
  let peak = 0;
  for (let i = 0; i < samples.length; i += 1) peak = Math.max(peak, Math.abs(samples[i] - 128));
  return Math.min(1, peak / 64);
}

/** The recording's type without parameters, falling back to the chosen one, else "audio/webm". */
export function baseAudioType(recorderType: string, chosen: string): string {
  return (recorderType || chosen || 'audio/webm').split(';')[0].trim() || 'audio/webm';
}

/** "녹음 {M}월{DD}일 {HH}{mm}.{ext}". */
export function recordingName(at: Date, type: string): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  const ext = type === 'audio/mp4' ? 'm4a' : 'webm';
  return `녹음 ${at.getMonth() + 1}월${pad(at.getDate())}일 ${pad(at.getHours())}${pad(at.getMinutes())}.${ext}`;
}

/** One line for a recorded event. */
export function describeEvent(event: Pick<TimelineEvent, 'kind' | 'app' | 'window' | 'url'>): string {
  const where = [event.app, event.window].filter((part): part is string => !!part).join(' · ');
  if (event.kind === 'click') return `${where}에서 클릭`;
  return `${where}${event.url ? ` (${event.url})` : ''}로 이동`;
}

/** The record without screenshot i; events pointing at it lose their shot, later ones move down. */
export function removeShot(record: WorkflowRecording, index: number): WorkflowRecording {
  if (index < 0 || index >= record.shots.length) return record;
  return {
    ...record,
    shots: record.shots.filter((_, i) => i !== index),
    timeline: record.timeline.map((event) => {
      if (event.shotIndex === null || event.shotIndex === undefined || event.shotIndex < index) return event;
      return { ...event, shotIndex: event.shotIndex === index ? null : event.shotIndex - 1 };
    }),
  };
}

/** The record's length in whole minutes, rounded, at least one. */
export function reviewMinutes(record: Pick<WorkflowRecording, 'startedAt' | 'endedAt'>): number {
  return Math.max(1, Math.round((record.endedAt - record.startedAt) / 60000));
}
